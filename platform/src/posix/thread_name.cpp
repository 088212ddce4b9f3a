/*
 * Sets the calling thread's name, cut to at most 15 bytes as pthread_setname_np requires.
 */
#include "platform/thread_name.h"

#include <pthread.h>

#include <cstring>
#include <string>

namespace platform {

void NameCurrentThread(const char* name) {
  const std::string kept(name, strnlen(name, 15));
  pthread_setname_np(pthread_self(), kept.c_str());
}

}  // namespace platform
