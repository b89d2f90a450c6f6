package idlechop.host;

import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * A desktop host activity that drives the game as an Android activity does, on the thread that
 * runs it (its GL thread): it creates the game with its files directory, makes an EGL surface
 * and hands it over, asks for frames at 60 Hz of host time, sends touches and the back key,
 * pauses and resumes, destroys and makes the surface again, and reads the frame back.
 *
 * <p>It runs a script of steps, each a word with arguments after colons:
 *
 * <pre>
 * create | destroy | surface | nosurface | frames:N | tap:X:Y | hold:X:Y:N | taps:X:Y:EVERY:N
 * back | pause | resume | focus:true|false | lowmemory | read:FILE | recreate | swap
 * send:METHOD:ARG (a host callback; ARG @big is a megabyte of "x", @emoji an emoji and a
 * Chinese character, @null null)
 * </pre>
 *
 * (recreate: the surface destroyed and a new one made, as when the activity is recreated; swap:
 * a new activity object while paused, read again on resume). Positions are surface pixels from
 * the top left. Prints "java: ..." lines for the test to read.
 */
public final class DesktopActivity extends HostActivity {
  private final int width;
  private final int height;
  private final String dataDir;
  private final String activityType;
  private final String assets;
  private final AtomicInteger assetsRead = new AtomicInteger();
  private EglSurface surface;
  private long frame;

  /**
   * {@code assets}: the game's data files are handed over by a reader over this directory, as a
   * phone's asset manager hands them out of the APK (null: the game reads its own directory).
   */
  DesktopActivity(int width, int height, String dataDir, String activityType, String assets) {
    super(false, false, "-", List.of());
    this.width = width;
    this.height = height;
    this.dataDir = dataDir;
    this.activityType = activityType;
    this.assets = assets;
  }

  private byte[] readAsset(String name) {
    try {
      byte[] bytes = Files.readAllBytes(Path.of(assets, name));
      assetsRead.incrementAndGet();
      return bytes;
    } catch (IOException e) {
      return null;
    }
  }

  static void say(String line) {
    System.out.println("java: " + line);
    System.out.flush();
  }

  private boolean step() {
    return GameHost.frame(++frame / 60.0);
  }

  private void frames(int n) {
    for (int i = 0; i < n; ++i) {
      if (!step()) {
        say("the game ended at host frame " + frame);
        return;
      }
    }
  }

  private void makeSurface() {
    surface = new EglSurface(width, height);
    String error = GameHost.surfaceCreated();
    say("surface " + width + "x" + height + " " + surface.glVersion() + ": " + (error == null ? "drawn" : error));
    GameHost.surfaceChanged(width, height, 2.0f);
  }

  private void dropSurface() {
    GameHost.surfaceDestroyed();
    surface.destroy();
    surface = null;
  }

  private String create() {
    GamePlayer.currentActivity = this;
    return GameHost.create(
        dataDir,
        null,
        assets == null ? null : this::readAsset,
        null,
        activityType,
        (error, line) -> say((error ? "log error: " : "log: ") + line));
  }

  void run(String[] steps) throws IOException {
    for (String step : steps) {
      String[] a = step.split(":");
      switch (a[0]) {
        case "create" -> {
          String error = create();
          say(error == null ? "created" : "refused: " + error);
        }
        case "destroy" -> {
          GameHost.destroy();
          say("destroyed");
        }
        case "surface" -> makeSurface();
        case "nosurface" -> dropSurface();
        case "recreate" -> {
          dropSurface();
          makeSurface();
        }
        case "frames" -> frames(Integer.parseInt(a[1]));
        case "tap" -> {
          GameHost.touch(0, 0, Float.parseFloat(a[1]), Float.parseFloat(a[2]));
          frames(1);
          GameHost.touch(0, 2, Float.parseFloat(a[1]), Float.parseFloat(a[2]));
          frames(1);
        }
        case "hold" -> {
          GameHost.touch(0, 0, Float.parseFloat(a[1]), Float.parseFloat(a[2]));
          frames(Integer.parseInt(a[3]));
          GameHost.touch(0, 2, Float.parseFloat(a[1]), Float.parseFloat(a[2]));
          frames(1);
        }
        case "taps" -> {
          int every = Integer.parseInt(a[3]);
          for (int n = Integer.parseInt(a[4]); n > 0; n -= every) {
            GameHost.touch(0, 0, Float.parseFloat(a[1]), Float.parseFloat(a[2]));
            frames(1);
            GameHost.touch(0, 2, Float.parseFloat(a[1]), Float.parseFloat(a[2]));
            frames(every - 1);
          }
        }
        case "back" -> {
          GameHost.back();
          frames(1);
        }
        case "pause" -> GameHost.pause();
        case "resume" -> GameHost.resume();
        case "focus" -> GameHost.focus(Boolean.parseBoolean(a[1]));
        case "lowmemory" -> GameHost.lowMemory();
        case "swap" -> {
          DesktopActivity next = new DesktopActivity(width, height, dataDir, activityType, assets);
          next.surface = surface;
          next.frame = frame;
          GamePlayer.currentActivity = next;
          say("a new activity object");
        }
        case "send" -> {
          String arg =
              switch (a[2]) {
                case "@big" -> "x".repeat(1 << 20);
                case "@emoji" -> "\uD83D\uDE00\u679C";
                case "@null" -> null;
                default -> a[2];
              };
          GameHost.sendMessage("Global", a[1], arg);
        }
        case "read" -> {
          try (FileOutputStream out = new FileOutputStream(a[1])) {
            out.write(surface.read());
          }
          say("read " + a[1]);
        }
        default -> throw new IllegalArgumentException("unknown step " + step);
      }
    }
    if (assets != null) say("the reader handed out " + assetsRead.get() + " files");
    say("quit asked " + quit + ", of the current activity "
        + ((HostActivity) GamePlayer.currentActivity).quit);
  }
}
