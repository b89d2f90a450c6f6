package idlechop.host;

/**
 * The native side: the game in libidlechop_jni.so, driven the way an Android activity drives a
 * native game. Surface and frame calls come from the host's GL thread with its context current;
 * create, the lifecycle calls and destroy from that thread too. sendMessage may come from any
 * thread.
 */
public final class GameHost {
  private GameHost() {}

  /** Where the game's log lines go (besides its log file in the data directory). */
  public interface LogSink {
    void log(boolean error, String line);
  }

  /** Reads the game's data files (a phone's asset manager); null when there is no such file. */
  public interface DataReader {
    byte[] read(String name);
  }

  /**
   * Creates the game: its record in {@code dataDir} (the host's files directory), its data files
   * through {@code reader} when given, else from {@code dataFilesDir} (null: beside the
   * library), its texts' font {@code fontFile} (null: the desktop's fontconfig match), the
   * running activity read from {@code GamePlayer.currentActivity} whose JNI type is {@code
   * activityType} (null: Object). Returns null when created, else why not (a second game in the
   * process is refused).
   */
  public static native String create(
      String dataDir,
      String dataFilesDir,
      DataReader reader,
      String fontFile,
      String activityType,
      LogSink log);

  /** The host's GL context is current: the game draws into it from now on. Null, or why not. */
  public static native String surfaceCreated();

  public static native void surfaceChanged(int width, int height, float density);

  /** The surface goes (its context still current): the game's GPU objects go with it. */
  public static native void surfaceDestroyed();

  /** One frame at the host's time in seconds; false once the game has ended. */
  public static native boolean frame(double hostSeconds);

  public static native void pause();

  public static native void resume();

  public static native void focus(boolean focused);

  /** Action 0 down, 1 move, 2 up; surface pixels from the top left. */
  public static native void touch(int pointerId, int action, float x, float y);

  public static native void back();

  public static native void lowMemory();

  /** Ends the game: its record is saved, nothing of it stays in the process. */
  public static native void destroy();

  /**
   * Runs the game headless on this thread through the same create / frame / destroy path, its
   * record in {@code dataDir} (null: a scratch directory); the JSON summary goes to standard
   * output.
   */
  public static native int runHeadless(String dataDir, double seconds, boolean autoplay, long seed);

  /**
   * A callback to the game: `method` of the object `object` ("Global") with one string. Any
   * thread may call it; the game handles it on its own thread in a coming frame.
   */
  public static native void sendMessage(String object, String method, String arg);
}
