/*
 * Gerestitueerde bedragen, declaration year 2017: the module's one export.
 *
 * The host loads the library (libGerestitueerde.so, Gerestitueerde.dll) and
 * calls GetGerestitueerde on its user-interface thread. The call shows the
 * module's window modally for one declarant of one declaration and returns
 * when the window closes, with the declarant shown last written to *result.
 *
 * Calling convention
 *  - 64-bit targets: the platform's C calling convention, as declared below.
 *  - 32-bit x86: the host's register convention, which C cannot declare:
 *    declarant in EAX, declaration ID in EDX, host window in ECX, then the
 *    position record's address pushed, then the result's address pushed; the
 *    function removes those 8 bytes. Call it from assembly or from a compiler
 *    that speaks that convention; the prototype below is for reference only.
 */
#ifndef GERESTITUEERDE_H
#define GERESTITUEERDE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 1 = belastingplichtige, 2 = fiscal partner. */
typedef int32_t GR_Aangever;

/* The 16-byte position record: the window is held at (left, top); the last
 * two integers are not used. */
typedef struct GR_Positie
{
    int32_t left;
    int32_t top;
    int32_t reserved1;
    int32_t reserved2;
} GR_Positie;

/* The host's window: a native window handle (on Linux, the WId of the host's
 * QWidget in the same process). */
typedef uintptr_t GR_Venster;

#if defined(_WIN32)
#define GR_IMPORT __declspec(dllimport)
#else
#define GR_IMPORT
#endif

GR_IMPORT void GetGerestitueerde(GR_Aangever declarant, int32_t declarationId,
                                 GR_Venster hostWindow, const GR_Positie* position,
                                 GR_Aangever* result);

/* The type of the export, for hosts that look it up at run time. */
typedef void (*GR_GetGerestitueerdeFn)(GR_Aangever, int32_t, GR_Venster, const GR_Positie*,
                                       GR_Aangever*);

#ifdef __cplusplus
}
#endif

#endif
