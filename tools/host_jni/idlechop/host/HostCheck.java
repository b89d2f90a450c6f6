package idlechop.host;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.CyclicBarrier;

/**
 * The JNI bridge's test driver. Arguments: the library to load, then one of
 *
 * <pre>
 * run DIR SECONDS ADS SHOP FAILING ORDERS   the game headless (DIR or "-", ORDERS like "1,3" or "-")
 * video                                     the video probe of the test library
 * activity W H DIR TYPE ASSETS STEP...      the desktop host activity's script (TYPE, ASSETS or "-")
 * race DIR1 DIR2                            two threads create a game at once
 * sigterm DIR ENTRY                         a game run (ENTRY create or headless), then the JVM waits
 * </pre>
 */
public final class HostCheck {
  private HostCheck() {}

  /** In the test library only: the game asks for video "1"; reports what its answer granted. */
  static native String videoProbe(double seconds);

  private static String orNull(String s) {
    return s.equals("-") ? null : s;
  }

  public static void main(String[] args) throws Exception {
    System.loadLibrary(args[0]);
    HostActivity host;
    switch (args[1]) {
      case "video" -> {
        host = new HostActivity(true, true, "-", List.of());
        GamePlayer.currentActivity = host;
        System.out.println("java: probe " + videoProbe(5.0));
      }
      case "run" -> {
        List<Integer> orders = new ArrayList<>();
        if (!args[7].equals("-")) for (String o : args[7].split(",")) orders.add(Integer.parseInt(o));
        host =
            new HostActivity(
                Boolean.parseBoolean(args[4]), Boolean.parseBoolean(args[5]), args[6], orders);
        GamePlayer.currentActivity = host;
        int code = GameHost.runHeadless(orNull(args[2]), Double.parseDouble(args[3]), true, 1);
        System.out.println("java: exit " + code + ", deliveries confirmed " + host.confirmations.get());
      }
      case "activity" -> {
        System.loadLibrary("host_egl");
        DesktopActivity activity =
            new DesktopActivity(
                Integer.parseInt(args[2]),
                Integer.parseInt(args[3]),
                args[4],
                orNull(args[5]),
                orNull(args[6]));
        activity.run(Arrays.copyOfRange(args, 7, args.length));
      }
      case "race" -> race(args[2], args[3]);
      case "sigterm" -> {
        Runtime.getRuntime()
            .addShutdownHook(new Thread(() -> DesktopActivity.say("shutdown hook ran")));
        GamePlayer.currentActivity = new HostActivity(false, false, "-", List.of());
        String error = null;
        if (args[3].equals("headless")) {
          error = "exit " + GameHost.runHeadless(args[2], 0.5, false, 1);
        } else {
          error = GameHost.create(args[2], null, null, null, null, null);
          for (int i = 1; error == null && i <= 10; ++i) GameHost.frame(i / 60.0);
          GameHost.destroy();
        }
        DesktopActivity.say("destroyed (" + error + ") pid " + ProcessHandle.current().pid());
        Thread.sleep(30_000);
        DesktopActivity.say("not ended by the signal");
      }
      default -> throw new IllegalArgumentException("unknown mode " + args[1]);
    }
  }

  /** Two Java threads create a game at the same moment; each reports what it got. */
  private static void race(String dir1, String dir2) throws Exception {
    GamePlayer.currentActivity = new HostActivity(false, false, "-", List.of());
    CyclicBarrier start = new CyclicBarrier(2);
    List<Thread> threads = new ArrayList<>();
    for (String dir : List.of(dir1, dir2)) {
      Thread t =
          new Thread(
              () -> {
                try {
                  start.await();
                } catch (Exception e) {
                  throw new IllegalStateException(e);
                }
                String error = GameHost.create(dir, null, null, null, null, null);
                if (error == null) {
                  for (int i = 1; i <= 5; ++i) GameHost.frame(i / 60.0);
                  DesktopActivity.say("race: created");
                  GameHost.destroy();
                } else {
                  DesktopActivity.say("race: refused: " + error);
                }
              },
              "host-" + threads.size());
      threads.add(t);
      t.start();
    }
    for (Thread t : threads) t.join();
  }
}
