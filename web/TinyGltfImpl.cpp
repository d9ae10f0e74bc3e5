// The web build's copy of the tinygltf code that Debian's libtinygltf provides on the
// desktop. Images are never decoded through it (the loader skips them), and stb's code is
// in StbImpl.c.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
