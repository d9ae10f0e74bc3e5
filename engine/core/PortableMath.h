#pragma once
// One implementation, in this program, of the C library's float maths functions whose
// results differ in their last bits between C libraries (glibc on the desktop, musl in
// wasm) and, with glibc, even between CPUs (it picks an FMA variant when the program
// loads): sinf, cosf, tanf, sincosf, asinf, acosf, atanf, atan2f, expf, exp2f, logf, log2f,
// powf and hypotf. The program defines these symbols itself, so every caller in the process
// binds to them: the game's own code, glm's inline functions, and the physics and navigation
// libraries, both as Debian's shared libraries on the desktop (a symbol the executable
// defines comes before the C library's) and as the wasm build's static ones. Whatever steers
// the game then computes the same bits on every platform, and a seed plays the same game.
//
// Every result comes from IEEE basic operations (+ - * / and sqrt, correctly rounded
// everywhere) in double precision with no fused multiply-add, rounded once to float at the
// end: within one unit in the last place, and mostly the correctly rounded value. The
// C standard's special cases hold (signed zeros, infinities, NaN, domain errors give NaN;
// errno is not set). sin, cos and tan of |x| beyond 2^20 * pi/2 reduce by a double 2 pi:
// the same on every platform, but not accurate (no game angle comes near).
//
// The compilers are told not to treat these as built-ins (cmake/Dependencies.cmake), so
// no call is folded at build time with the compiler's own maths or merged into a
// different function.

namespace engine::math {

/// True when the functions the C library would provide are this program's: on the
/// desktop, the name `sinf` (and the others) looked up in the process resolves here.
bool portableMathInUse();

}  // namespace engine::math
