// Another .NET program's save files, written and read by Mono's BinaryFormatter: the fixtures of the
// decoder tests and seeds of its fuzzer. Its own assembly ("PeerSaves") and class names differ from the
// game's. Build and run (Debian: mono-runtime, mono-mcs, libmono-system-runtime-serialization4.0-cil):
//   mcs -out:PeerSaves.exe -r:System.Runtime.Serialization.dll PeerSaves.cs
//   mono PeerSaves.exe write <dir>   writes the .bin files of this folder
//   mono PeerSaves.exe read <file>   prints the videos of a List<Video> file, one line each
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public class Video {
  public int Type;
  public float Likes;
  public float Comments;
  public float Shares;
  public float Views;
  public string Description;
  public bool IsFollowed;
  public float ViewsUnWithdrawed;

  public Video(int type, float likes, float comments, float shares, float views, string description,
               bool isFollowed, float viewsUnWithdrawed) {
    Type = type;
    Likes = likes;
    Comments = comments;
    Shares = shares;
    Views = views;
    Description = description;
    IsFollowed = isFollowed;
    ViewsUnWithdrawed = viewsUnWithdrawed;
  }
}

namespace Linked {
// The same record with one more field pointing at another record of the list.
[Serializable]
public class Video {
  public int Type;
  public float Likes;
  public float Comments;
  public float Shares;
  public float Views;
  public string Description;
  public bool IsFollowed;
  public float ViewsUnWithdrawed;
  public Video Link;
}
}

public static class PeerSaves {
  static void Write(string dir, string name, object graph) {
    using (var file = File.Create(Path.Combine(dir, name))) new BinaryFormatter().Serialize(file, graph);
  }

  static List<Linked.Video> Chain(int length, bool backwards) {
    var list = new List<Linked.Video>();
    for (int i = 0; i < length; ++i) {
      list.Add(new Linked.Video { Type = i % 7, Likes = i, Views = 2 * i, Description = "v" + i });
    }
    for (int i = 1; i < length; ++i) {
      if (backwards) {
        list[i].Link = list[i - 1];
      } else {
        list[i - 1].Link = list[i];
      }
    }
    return list;
  }

  static int Main(string[] args) {
    if (args.Length == 2 && args[0] == "write") {
      string dir = args[1];
      string shared = "wspólny opis";
      float nan = BitConverter.ToSingle(BitConverter.GetBytes(0x7FC01234), 0);
      var videos = new List<Video> {
        new Video(0, 2.5f, 1, 0, 25, "pierwszy — żółć", true, 10),
        new Video(1003, -1, 0.1f, 3, 4, null, false, nan),
        new Video(7, 1e30f, 5, 6, 7, shared, false, 0),
        new Video(8, 0, 0, 0, float.PositiveInfinity, shared, true, -0.0f),
        new Video(9, 1, 2, 3, 4, "", false, 5),
      };
      Write(dir, "peer-videos.bin", videos);
      Write(dir, "peer-empty.bin", new List<Video>());
      Write(dir, "peer-long.bin", new List<Video> { new Video(2, 1, 1, 1, 1, new string('x', 3000), true, 1) });
      string clip = "/data/clips/nagranie-1.mp4";
      Write(dir, "peer-paths.bin", new List<string> { clip, null, "", clip, "/data/clips/ścieżka.mp4" });
      Write(dir, "peer-chain-back.bin", Chain(300, true));
      Write(dir, "peer-chain-forward.bin", Chain(300, false));
      return 0;
    }
    if (args.Length == 2 && args[0] == "read") {
      List<Video> videos;
      using (var file = File.OpenRead(args[1])) videos = (List<Video>)new BinaryFormatter().Deserialize(file);
      foreach (Video v in videos) {
        Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "{0} {1:R} {2:R} {3:R} {4:R} [{5}] {6} {7:R}",
                                        v.Type, v.Likes, v.Comments, v.Shares, v.Views, v.Description,
                                        v.IsFollowed, v.ViewsUnWithdrawed));
      }
      return 0;
    }
    Console.Error.WriteLine("usage: PeerSaves.exe write <dir> | read <file>");
    return 2;
  }
}
