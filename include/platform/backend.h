/* What a backend may offer the tool beyond the platform's operations. None
 * of it is part of the maker's libraries: the tool looks each function up
 * as a weak symbol and does without it when it is absent (null). */
#ifndef QUORVEL_PLATFORM_BACKEND_H
#define QUORVEL_PLATFORM_BACKEND_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Why the last operation failed, in the operator's terms; NULL or "" when
 * it succeeded or gave no reason. */
const char *quorvel_backend_reason(void);
/* The backend's name ("linux") and its configuration file's path. */
const char *quorvel_backend_name(void);
const char *quorvel_backend_config(void);

/* The backend view: the backend describes what it sees as a tree of
 * values, and the tool's writers print it (plain, JSON, metrics). `key` is
 * NULL for an element of a list. A list ('[') or a record ('{') is opened
 * and closed around its values. */
typedef struct QuorvelViewSink {
  void *context;
  void (*open)(void *context, const char *key, char bracket);
  void (*close)(void *context, char bracket);
  void (*text)(void *context, const char *key, const char *value);
  void (*number)(void *context, const char *key, int64_t value);
  void (*flag)(void *context, const char *key, int value);
} QuorvelViewSink;

/* Describes the backend through `sink`, changing nothing: 0, or a negative
 * errno when its configuration has a problem (-EINVAL). */
int32_t quorvel_backend_view(const QuorvelViewSink *sink);

#ifdef __cplusplus
}
#endif

#endif
