#include "test_jvm.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "backends/jni/jni_strings.h"

namespace tw::test {

namespace {

// The JVM may print from threads of its own while a test reads the text.
std::mutex outputMutex;
std::string output;

jint JNICALL capture(FILE* stream, const char* format, va_list args) {
    va_list copy;
    // Formatting uses up an argument list, and the text is formatted twice: into the buffer, then
    // to the real stream.
    va_copy(copy, args);
    char buffer[2048];
    int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    {
        std::lock_guard<std::mutex> lock(outputMutex);
        // vsnprintf returns the length it wanted, not what it stored: a 3000-character message
        // adds 2047, and a negative result adds nothing.
        output.append(buffer, n < 0 ? 0 : std::min<std::size_t>(std::size_t(n), sizeof buffer - 1));
    }
    return std::vfprintf(stream, format, args);
}

JavaVM* start() {
    std::string classPath = std::string("-Djava.class.path=") + TW_JNI_CLASSPATH;
    // The options point into classPath, which must live until JNI_CreateJavaVM returns.
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xss1m"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&capture)},
    };
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = sizeof options / sizeof options[0];
    init.options = options;
    // An option the JVM doesn't know makes the start fail instead of being skipped.
    init.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    if (JNI_CreateJavaVM(&vm, &env, &init) != JNI_OK) {
        std::fprintf(stderr, "test JVM: JNI_CreateJavaVM failed\n");
        std::abort();
    }
    return vm;
}

// The helpers' own calls must not throw; one that does is a broken test setup.
void mustNotThrow(JNIEnv& env) {
    if (!env.ExceptionCheck()) return;
    env.ExceptionDescribe();
    std::abort();
}

jclass callsClass(JNIEnv& env) {
    jclass c = env.FindClass("tockwise/test/Calls");
    mustNotThrow(env);
    return c;
}

}  // namespace

JavaVM& testJvm() {
    // Started by the first caller, whose thread is thereby attached, and never shut down.
    static JavaVM* vm = start();
    return *vm;
}

// Call it only from a thread attached to the JVM; GetEnv gives no environment to others.
JNIEnv& testEnv() {
    void* env = nullptr;
    testJvm().GetEnv(&env, JNI_VERSION_1_8);
    return *static_cast<JNIEnv*>(env);
}

std::string jvmOutput() {
    std::lock_guard<std::mutex> lock(outputMutex);
    return output;
}

std::vector<std::string> javaCalls() {
    JNIEnv& env = testEnv();
    jclass c = callsClass(env);
    jmethodID lines = env.GetStaticMethodID(c, "lines", "()[Ljava/lang/String;");
    mustNotThrow(env);
    auto array = static_cast<jobjectArray>(env.CallStaticObjectMethod(c, lines));
    mustNotThrow(env);
    std::vector<std::string> out;
    for (jsize i = 0; i < env.GetArrayLength(array); ++i) {
        auto s = static_cast<jstring>(env.GetObjectArrayElement(array, i));
        mustNotThrow(env);
        // Read as UTF-16, because JNI's modified UTF-8 writes NUL and characters beyond the BMP
        // differently from standard UTF-8.
        const jchar* chars = env.GetStringChars(s, nullptr);
        out.push_back(utf8FromUtf16(
            std::u16string_view(reinterpret_cast<const char16_t*>(chars), std::size_t(env.GetStringLength(s)))));
        env.ReleaseStringChars(s, chars);
        // Freed on each turn, so a long record doesn't pile up local references, which -Xcheck:jni
        // can warn about.
        env.DeleteLocalRef(s);
    }
    env.DeleteLocalRef(array);
    env.DeleteLocalRef(c);
    return out;
}

void failJavaCallAt(const std::string& method) {
    JNIEnv& env = testEnv();
    jclass c = callsClass(env);
    jstring name = env.NewStringUTF(method.c_str());
    mustNotThrow(env);
    jfieldID failAt = env.GetStaticFieldID(c, "failAt", "Ljava/lang/String;");
    mustNotThrow(env);
    env.SetStaticObjectField(c, failAt, name);
    // The static field now keeps the string alive, so the local reference can go.
    env.DeleteLocalRef(name);
    env.DeleteLocalRef(c);
}

void clearJavaCalls() {
    JNIEnv& env = testEnv();
    jclass c = callsClass(env);
    jmethodID clear = env.GetStaticMethodID(c, "clear", "()V");
    mustNotThrow(env);
    env.CallStaticVoidMethod(c, clear);
    mustNotThrow(env);
    env.DeleteLocalRef(c);
}

}  // namespace tw::test
