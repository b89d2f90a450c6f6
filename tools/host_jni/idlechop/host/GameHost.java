package idlechop.host;

/** The native side: the game, loaded from libidlechop_jni.so. */
public final class GameHost {
  private GameHost() {}

  /** Runs the game headless on this thread; the JSON summary goes to standard output. */
  public static native int runHeadless(double seconds, boolean autoplay, long seed);

  /**
   * A callback to the game: `method` of the object `object` ("Global") with one string. Any
   * thread may call it; the game handles it on its own thread in its next frame.
   */
  public static native void sendMessage(String object, String method, String arg);
}
