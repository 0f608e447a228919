// The one JVM of a test process, started on first use with the stand-in
// classes on its class path and -Xcheck:jni, and what its classes recorded.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace tw::test {

JavaVM& testJvm();
JNIEnv& testEnv();
// Everything the JVM printed (its -Xcheck:jni warnings among it).
std::string jvmOutput();

// tockwise.test.Calls: the recorded calls, the step made to throw, a reset.
std::vector<std::string> javaCalls();
void failJavaCallAt(const std::string& method);
void clearJavaCalls();

}  // namespace tw::test
