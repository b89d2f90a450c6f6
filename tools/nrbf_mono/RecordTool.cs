// Test helper: the save record's classes as the reference formatter sees them, and a bridge
// between our canonical text of a record and the formatter's stream.
//
//   mono idlechop.exe write   < text    → base64 of the record the text describes
//   mono idlechop.exe print   < base64  → the text of the record the stream holds
//
// Text: one "member=value" line per member in declaration order; scene states follow as
// "scene.N.member=value" after the line "playerDatas=N,M,…". Booleans 0/1, doubles as the hex
// of their bits, date-times "ticks:kind", maps "key:value,…" in enumeration order, lists
// "a,b,…".

using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

[Serializable]
public class PlayerData {
  public double goldNumber = 0;
  public int goldMultiple = 1;
  public int sliceProhitLv = 1;
  public int autoProhit1Lv = 0;
  public int autoProhit2Lv = 0;
  public int autoProhit3Lv = 0;
  public int autoProhit4Lv = 0;
  public double sliceProhit = 0;
  public double autoProhit1 = 0;
  public double autoProhit2 = 0;
  public double autoProhit3 = 0;
  public double autoProhit4 = 0;
  public int sliceNumber = 0;
  public int sliceFruitNumber = 0;
  public int transLifeLv = 1;
  public int boxNumber = 0;
  public int currentFruit = 1;
  public int currentKnife = 1;
  public int currentBoard = 0;
  public double perfectSliceRate = (double)0.4f;
  public int curBoxStage = 0;
  public List<int> FruitIds = new List<int>();
  public List<int> KnifeIds = new List<int>();
  public List<int> BoardIds = new List<int>();
}

[Serializable]
public class UserData {
  public bool isOpenLitmit;
  public bool isLimitShop;
  public int currentScene;
  public int sliceNum;
  public int sliceFruitNum;
  public int slicePerfectNum;
  public double diamondNumber;
  public int watchAdsNum;
  public int limitHours;
  public DateTime onLineTime;
  public DateTime offLineTime;
  public DateTime litmitTime;
  public DateTime limitEndTime;
  public Dictionary<int, int> adsItemTime = new Dictionary<int, int>();
  public Dictionary<int, PlayerData> playerDatas = new Dictionary<int, PlayerData>();
  public Dictionary<int, int> FruitAdsNum = new Dictionary<int, int>();
  public Dictionary<int, int> KnifeAdsNum = new Dictionary<int, int>();
  public Dictionary<int, int> BoardAdsNum = new Dictionary<int, int>();
}

public static class RecordTool {
  const BindingFlags Fields = BindingFlags.Public | BindingFlags.Instance;

  static string Format(object v) {
    if (v is bool) return (bool)v ? "1" : "0";
    if (v is int) return ((int)v).ToString(CultureInfo.InvariantCulture);
    if (v is double) return ((ulong)BitConverter.DoubleToInt64Bits((double)v)).ToString("x16");
    if (v is DateTime) {
      DateTime t = (DateTime)v;
      return t.Ticks.ToString(CultureInfo.InvariantCulture) + ":" + (int)t.Kind;
    }
    if (v is Dictionary<int, int>) {
      var parts = new List<string>();
      foreach (var kv in (Dictionary<int, int>)v) parts.Add(kv.Key + ":" + kv.Value);
      return string.Join(",", parts);
    }
    if (v is List<int>) {
      var parts = new List<string>();
      foreach (int i in (List<int>)v) parts.Add(i.ToString(CultureInfo.InvariantCulture));
      return string.Join(",", parts);
    }
    throw new Exception("cannot format " + v);
  }

  static object Parse(Type t, string s) {
    if (t == typeof(bool)) return s == "1";
    if (t == typeof(int)) return int.Parse(s, CultureInfo.InvariantCulture);
    if (t == typeof(double))
      return BitConverter.Int64BitsToDouble((long)ulong.Parse(s, NumberStyles.HexNumber));
    if (t == typeof(DateTime)) {
      string[] p = s.Split(':');
      return new DateTime(long.Parse(p[0], CultureInfo.InvariantCulture), (DateTimeKind)int.Parse(p[1]));
    }
    if (t == typeof(Dictionary<int, int>)) {
      var d = new Dictionary<int, int>();
      if (s.Length > 0)
        foreach (string kv in s.Split(',')) {
          string[] p = kv.Split(':');
          d.Add(int.Parse(p[0]), int.Parse(p[1]));
        }
      return d;
    }
    if (t == typeof(List<int>)) {
      var l = new List<int>();
      if (s.Length > 0)
        foreach (string i in s.Split(',')) l.Add(int.Parse(i));
      return l;
    }
    throw new Exception("cannot parse " + t);
  }

  static void Print(UserData u, StringBuilder o) {
    foreach (FieldInfo f in typeof(UserData).GetFields(Fields)) {
      if (f.Name == "playerDatas") {
        var keys = new List<string>();
        foreach (var kv in u.playerDatas) keys.Add(kv.Key.ToString(CultureInfo.InvariantCulture));
        o.Append("playerDatas=").Append(string.Join(",", keys)).Append('\n');
        foreach (var kv in u.playerDatas)
          foreach (FieldInfo g in typeof(PlayerData).GetFields(Fields))
            o.Append("scene.").Append(kv.Key).Append('.').Append(g.Name).Append('=')
                .Append(Format(g.GetValue(kv.Value))).Append('\n');
        continue;
      }
      o.Append(f.Name).Append('=').Append(Format(f.GetValue(u))).Append('\n');
    }
  }

  static UserData Build(string text) {
    var u = new UserData();
    foreach (string raw in text.Split('\n')) {
      string line = raw.TrimEnd('\r');
      if (line.Length == 0) continue;
      int eq = line.IndexOf('=');
      string name = line.Substring(0, eq), value = line.Substring(eq + 1);
      if (name == "playerDatas") {
        if (value.Length > 0)
          foreach (string k in value.Split(',')) u.playerDatas.Add(int.Parse(k), new PlayerData());
      } else if (name.StartsWith("scene.")) {
        string[] p = name.Split('.');
        PlayerData pd = u.playerDatas[int.Parse(p[1])];
        FieldInfo f = typeof(PlayerData).GetField(p[2], Fields);
        f.SetValue(pd, Parse(f.FieldType, value));
      } else {
        FieldInfo f = typeof(UserData).GetField(name, Fields);
        f.SetValue(u, Parse(f.FieldType, value));
      }
    }
    return u;
  }

  public static int Main(string[] args) {
    string input = Console.In.ReadToEnd();
    var bf = new BinaryFormatter();
    if (args.Length == 1 && args[0] == "write") {
      var ms = new MemoryStream();
      bf.Serialize(ms, Build(input));
      Console.Write(Convert.ToBase64String(ms.ToArray()));
      return 0;
    }
    if (args.Length == 1 && args[0] == "print") {
      var u = (UserData)bf.Deserialize(new MemoryStream(Convert.FromBase64String(input.Trim())));
      var o = new StringBuilder();
      Print(u, o);
      Console.Write(o.ToString());
      return 0;
    }
    Console.Error.WriteLine("usage: idlechop.exe write|print");
    return 2;
  }
}
