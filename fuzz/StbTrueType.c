// stb_truetype's code built into the font fuzzer with the fuzzer's address checks, in place
// of the system library's copy of the same source (built without them). A read past what the
// font check lets through is then reported at the input that makes it, instead of leaving
// the rasteriser to trip over whatever an earlier input left in that memory.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
