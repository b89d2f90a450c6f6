package idlechop.host;

/** The player class the game reads at start-up: its static field names the running activity. */
public final class GamePlayer {
  /** The running host activity; the game calls its methods by name. */
  public static Object currentActivity;

  private GamePlayer() {}
}
