/* Read before every C++ file of the musl build (-include).
 *
 * The C++ library's headers are configured for glibc and test its version
 * with __GLIBC_PREREQ, which musl does not define: answer "older", which
 * only switches off glibc-specific shortcuts. */
#pragma once
#ifndef __GLIBC_PREREQ
#define __GLIBC_PREREQ(major, minor) 0
#endif
