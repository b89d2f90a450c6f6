package idlechop.host;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * A desktop host activity for the JNI bridge's test: implements every method the game calls.
 * Videos and payments succeed, answered from a Java thread of its own a little later, as an ad
 * or payment provider would; undelivered orders are sent from such a thread before
 * payOrderAttachStart returns; a method named in `failing` throws instead.
 */
public class HostActivity {
  final boolean ads;
  final boolean shop;
  final String failing;
  final List<Integer> orders;
  final AtomicInteger confirmations = new AtomicInteger();
  volatile boolean quit;

  public HostActivity(boolean ads, boolean shop, String failing, List<Integer> orders) {
    this.ads = ads;
    this.shop = shop;
    this.failing = failing;
    this.orders = new ArrayList<>(orders);
  }

  private void enter(String method, String args) {
    System.out.println("java: " + method + "(" + args + ") on " + Thread.currentThread().getName());
    System.out.flush();
    if (method.equals(failing)) throw new IllegalStateException("host method " + method + " broke");
  }

  /** Answers from a thread of the host's own, after a short delay; returns that thread. */
  private static Thread later(String method, String arg) {
    Thread t =
        new Thread(
            () -> {
              try {
                Thread.sleep(20);
              } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
              }
              System.out.println(
                  "java: sends " + method + "(" + arg + ") from " + Thread.currentThread().getName());
              System.out.flush();
              GameHost.sendMessage("Global", method, arg);
            },
            "host-provider");
    t.start();
    return t;
  }

  public boolean isShowAdButton() {
    enter("isShowAdButton", "");
    return ads;
  }

  public boolean isShowShopButton() {
    enter("isShowShopButton", "");
    return shop;
  }

  public void showRewardVideoAd(int id) {
    enter("showRewardVideoAd", Integer.toString(id));
    later("OnShowVideoSuccessed", Integer.toString(id));
  }

  public void pay(int goodsId, String description) {
    enter("pay", goodsId + ", \"" + description + "\"");
    later("OnPaySuccessed", Integer.toString(goodsId));
  }

  public void payOrderAttachStart() {
    enter("payOrderAttachStart", "");
    // The orders are known once the call returns (the game's headless loop does not wait).
    for (int order : orders) {
      try {
        later("PayOrderAttach", Integer.toString(order)).join();
      } catch (InterruptedException e) {
        Thread.currentThread().interrupt();
      }
    }
  }

  public void payOrderAttachSuccessed() {
    enter("payOrderAttachSuccessed", "");
    confirmations.incrementAndGet();
  }

  public void quit() {
    enter("quit", "");
    quit = true;
  }

  public void showInterstitialAd(int kind) {
    enter("showInterstitialAd", Integer.toString(kind));
  }

  public void showBannerAd(String position) {
    enter("showBannerAd", position);
  }

  public void closeBannerAd() {
    enter("closeBannerAd", "");
  }
}
