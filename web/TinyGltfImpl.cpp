// The web build's copy of the tinygltf code that Debian's libtinygltf provides on the
// desktop. stb's own code is in StbImpl.c.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
