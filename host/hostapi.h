// Linkage of the host's libraries as this library sees them: everything the
// host exports is imported here, and nothing of ours leaks out by default.
#pragma once

#if defined(_WIN32)
#  if defined(TROVEK_BUILDING_HOST)
#    define HOST_API __declspec(dllexport)
#  else
#    define HOST_API __declspec(dllimport)
#  endif
#  define TROVEK_EXPORT __declspec(dllexport)
// The host is a 32-bit program: its long and its pointers are 32 bits, which
// the int32_t and uint32_t of these declarations stand for.
static_assert(sizeof(void*) == 4 && sizeof(long) == 4, "the host's DLLs are 32-bit Windows DLLs");
#else
#  define HOST_API __attribute__((visibility("default")))
#  define TROVEK_EXPORT __attribute__((visibility("default")))
#endif
