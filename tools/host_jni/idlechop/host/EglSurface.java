package idlechop.host;

/**
 * The desktop host's GL surface: an off-screen GLES 3.0 context and pbuffer made through EGL in
 * this process (libhost_egl.so), current on the thread that made it, as an Android activity's
 * GLSurfaceView makes one on its GL thread.
 */
final class EglSurface {
  final long handle;
  final int width;
  final int height;

  EglSurface(int width, int height) {
    this.handle = create(width, height);
    this.width = width;
    this.height = height;
  }

  String glVersion() {
    return version(handle);
  }

  /** The surface's pixels, RGBA8, rows from the top. */
  byte[] read() {
    return readPixels(handle);
  }

  void destroy() {
    destroy(handle);
  }

  private static native long create(int width, int height);

  private static native String version(long handle);

  private static native byte[] readPixels(long handle);

  private static native void destroy(long handle);
}
