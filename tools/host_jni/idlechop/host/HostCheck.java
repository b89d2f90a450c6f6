package idlechop.host;

import java.util.ArrayList;
import java.util.List;

/**
 * The JNI bridge's test driver. Arguments: the library to load, then
 * "run SECONDS ADS SHOP FAILING ORDERS" (the game headless, ORDERS like "1,3" or "-") or
 * "video" (the video probe of the test library).
 */
public final class HostCheck {
  private HostCheck() {}

  /** In the test library only: the game asks for video "1"; reports what its answer granted. */
  static native String videoProbe(double seconds);

  public static void main(String[] args) {
    System.loadLibrary(args[0]);
    HostActivity host;
    if (args[1].equals("video")) {
      host = new HostActivity(true, true, "-", List.of());
      GamePlayer.currentActivity = host;
      System.out.println("java: probe " + videoProbe(5.0));
      return;
    }
    List<Integer> orders = new ArrayList<>();
    if (!args[6].equals("-")) for (String o : args[6].split(",")) orders.add(Integer.parseInt(o));
    host =
        new HostActivity(
            Boolean.parseBoolean(args[3]), Boolean.parseBoolean(args[4]), args[5], orders);
    GamePlayer.currentActivity = host;
    int code = GameHost.runHeadless(Double.parseDouble(args[2]), true, 1);
    System.out.println("java: exit " + code + ", deliveries confirmed " + host.confirmations.get());
  }
}
