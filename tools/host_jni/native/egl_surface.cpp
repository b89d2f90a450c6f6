// The desktop host's GL surface (libhost_egl.so), the stand-in for what an Android activity gets
// from EGL14 and its SurfaceView: an off-screen GLES 3.0 context through EGL made in the JVM's
// process (Mesa's surfaceless platform where it exists, else the default display with a
// pbuffer), made current on the calling Java thread, and the read-back of what was drawn into
// its surface. Natives of idlechop.host.EglSurface.

#include <cstdint>
#include <string>
#include <vector>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <jni.h>

namespace {

// Gives a Java caller an off-screen GLES 3.0 context on a pbuffer and copies the drawn pixels back
// to it. The create call heap-allocates one Surface and returns its address as a jlong handle,
// which the caller passes to readPixels and finally to destroy, where it is freed. The context
// becomes current only on the thread that called create, so drawing, version and readPixels belong
// on that thread. The handle supplies readPixels with the dimensions alone; the pixels come from
// whichever context is current.
struct Surface {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  int width = 0, height = 0;
};

// ThrowNew only marks the exception as pending and native code keeps running, so callers free what
// they hold first and return this 0 at once. Java sees the exception, not the value.
jlong Fail(JNIEnv* env, const std::string& what) {
  env->ThrowNew(env->FindClass("java/lang/IllegalStateException"),
                (what + " (EGL error 0x" + std::to_string(eglGetError()) + ")").c_str());
  return 0;
}

EGLDisplay OpenDisplay() {
  // Querying with EGL_NO_DISPLAY asks for client extensions, which are readable before any display
  // exists. An EGL without that support answers null, which must not reach the std::string.
  const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  const std::string ext = extensions ? extensions : "";
  EGLDisplay d = EGL_NO_DISPLAY;
  // The extension string decides, because eglGetProcAddress may return a non-null pointer even for
  // a function that is not supported.
  if (ext.find("EGL_MESA_platform_surfaceless") != std::string::npos) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay)
      d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  // Reached with no display both when the extension is absent and when the platform call yielded
  // nothing.
  if (d == EGL_NO_DISPLAY) d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0, minor = 0;
  if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) return EGL_NO_DISPLAY;
  return d;
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_idlechop_host_EglSurface_create(JNIEnv* env, jclass, jint width,
                                                             jint height) {
  auto* s = new Surface;
  s->width = width;
  s->height = height;
  s->display = OpenDisplay();
  if (s->display == EGL_NO_DISPLAY) {
    delete s;
    return Fail(env, "no EGL display");
  }
  // The colour and depth sizes are minimums, so the chosen configuration may have more bits.
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT,
                                  EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES3_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_ALPHA_SIZE,
                                  8,
                                  EGL_DEPTH_SIZE,
                                  24,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig succeeds even when nothing matches, hence the separate test of count. Binding
  // the API first makes eglCreateContext produce a GLES context.
  if (!eglBindAPI(EGL_OPENGL_ES_API) ||
      !eglChooseConfig(s->display, configAttribs, &config, 1, &count) || count < 1) {
    delete s;
    return Fail(env, "no GLES 3 pbuffer configuration");
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                   EGL_NONE};
  s->context = eglCreateContext(s->display, config, EGL_NO_CONTEXT, contextAttribs);
  const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  s->surface = eglCreatePbufferSurface(s->display, config, surfaceAttribs);
  // Both objects are attempted before this test, so either may exist without the other and each is
  // destroyed only if it was made.
  if (s->context == EGL_NO_CONTEXT || s->surface == EGL_NO_SURFACE ||
      !eglMakeCurrent(s->display, s->surface, s->surface, s->context)) {
    if (s->surface != EGL_NO_SURFACE) eglDestroySurface(s->display, s->surface);
    if (s->context != EGL_NO_CONTEXT) eglDestroyContext(s->display, s->context);
    delete s;
    return Fail(env, "no GLES 3.0 context and pbuffer");
  }
  return reinterpret_cast<jlong>(s);
}

JNIEXPORT jstring JNICALL Java_idlechop_host_EglSurface_version(JNIEnv* env, jclass, jlong) {
  // Null when no context is current on this thread, which gives "none".
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return env->NewStringUTF(v ? v : "none");
}

/// The surface's pixels as RGBA8, rows from the top (what the host would show or capture).
JNIEXPORT jbyteArray JNICALL Java_idlechop_host_EglSurface_readPixels(JNIEnv* env, jclass,
                                                                      jlong handle) {
  const auto* s = reinterpret_cast<const Surface*>(handle);
  const std::size_t row = static_cast<std::size_t>(s->width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(s->height));
  // Drawing may have left another framebuffer bound; 0 selects the pbuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Keeps rows tightly packed as the buffer size assumes. With an alignment of 8, a width of 3
  // would take 16 bytes a row instead of 12.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, s->width, s->height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  jbyteArray out = env->NewByteArray(static_cast<jsize>(bottomUp.size()));
  // GL returns the bottom row first, so rows are copied in reverse. At 4x3 a row is 16 bytes: y =
  // 0 copies from offset 32 and y = 2 from offset 0.
  for (int y = 0; y < s->height; ++y)
    env->SetByteArrayRegion(
        out, static_cast<jsize>(static_cast<std::size_t>(y) * row), static_cast<jsize>(row),
        reinterpret_cast<const jbyte*>(bottomUp.data() +
                                       static_cast<std::size_t>(s->height - 1 - y) * row));
  return out;
}

/// Ends the surface and its context (the activity's surface is gone).
JNIEXPORT void JNICALL Java_idlechop_host_EglSurface_destroy(JNIEnv*, jclass, jlong handle) {
  auto* s = reinterpret_cast<Surface*>(handle);
  // A zero handle, as a failed create yields, is ignored.
  if (!s) return;
  // EGL defers destroying a context or surface that is still current, so both are released from
  // this thread first.
  eglMakeCurrent(s->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroySurface(s->display, s->surface);
  eglDestroyContext(s->display, s->context);
  eglReleaseThread();
  delete s;
}

}  // extern "C"
