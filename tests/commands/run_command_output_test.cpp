// A panel's output buffer without children: UTF-8 characters held back across appends, the trim
// past 8 MiB, the tail, the status words and the transcript.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/run_command.h"
#include "test_str.h"

namespace run_command_output_test {

// Feeds hand-made byte strings to AppendOutput on a bare RunCommandPanel and compares the panel's
// fields, so no window, thread or child process is involved. Bytes of an unfinished UTF-8
// character wait in held while the rest goes to output and the tail; the last argument of
// AppendOutput says that no more bytes will come. The status words and the transcript are read
// from the panel's fields when asked for. Table cases take a fresh panel per row, so that no held
// bytes or flags carry over.
struct SplitCase {
  const char* name;
  std::vector<std::string> reads;
  size_t heldAfterFirst;
  std::string output;
};

TEST(RunCommandOutput, ACharacterSplitOverReadsIsHeldUntilWhole) {
  const SplitCase cases[] = {
      {"two-byte lead alone",
       {"a\xC3",
        "\xA9"
        "b"},
       1,
       "a\xC3\xA9"
       "b"},
      {"three-byte lead and one", {"\xE2\x82", "\xAC"}, 2, "\xE2\x82\xAC"},
      {"three-byte lead alone", {"x\xE2", "\x82\xAC"}, 1, "x\xE2\x82\xAC"},
      {"four-byte lead and two", {"\xF0\x9F\x98", "\x80"}, 3, "\xF0\x9F\x98\x80"},
      {"four-byte lead and one", {"\xF0\x9F", "\x98\x80"}, 2, "\xF0\x9F\x98\x80"},
      {"whole characters", {"\xC3\xA9", "\xE2\x82\xAC"}, 0, "\xC3\xA9\xE2\x82\xAC"},
      {"a character over three reads", {"\xF0", "\x9F", "\x98\x80"}, 1, "\xF0\x9F\x98\x80"},
  };
  for (const SplitCase& c : cases) {
    RunCommandPanel p;
    for (size_t i = 0; i < c.reads.size(); i++) {
      AppendOutput(&p, S(c.reads[i]), false);
      // In the row of three reads this is the lone F0. The second read still leaves that character
      // unfinished, so only the checks after the loop can expect held to be empty.
      if (i == 0) EXPECT_EQ(p.held.size(), c.heldAfterFirst) << c.name;
    }
    EXPECT_EQ(p.output, c.output) << c.name;
    EXPECT_TRUE(p.held.empty()) << c.name;
  }
}

TEST(RunCommandOutput, TheFinalAppendFlushesAnUnfinishedSequence) {
  RunCommandPanel p;
  AppendOutput(&p, S("end\xE2\x82"), false);
  EXPECT_EQ(p.output, "end");
  // An empty append with the final flag stands for the end of the stream: the two held bytes come
  // out as they are, neither lost nor replaced.
  AppendOutput(&p, base::Str(), true);
  EXPECT_EQ(p.output, "end\xE2\x82");
  EXPECT_TRUE(p.held.empty());
}

struct TrimCase {
  const char* name;
  i64 lineFeedBack;  // where a line feed sits, counted back from the end; 0 none
  i64 kept;
};

TEST(RunCommandOutput, PastEightMiBTheStartIsDroppedAfterALineFeedNearFourMiBFromTheEnd) {
  constexpr i64 kTotal = kRunOutputMax + 10;
  // The trim looks for a line feed in the 4096 bytes that start kRunOutputKeep from the end and
  // keeps what follows it: one at kRunOutputKeep - 100 from the end leaves kRunOutputKeep - 101
  // bytes. Without one the whole window goes, so a line feed just past it stays as the first kept
  // byte.
  const TrimCase cases[] = {
      {"line feed 100 bytes into the window", kRunOutputKeep - 100, kRunOutputKeep - 101},
      {"line feed at the window's first byte", kRunOutputKeep, kRunOutputKeep - 1},
      {"line feed at the window's last byte", kRunOutputKeep - 4095, kRunOutputKeep - 4096},
      {"line feed just past the window", kRunOutputKeep - 4096, kRunOutputKeep - 4096},
      {"no line feed", 0, kRunOutputKeep - 4096},
  };
  for (const TrimCase& c : cases) {
    std::string bytes((size_t)kTotal, 'a');
    // Zero must skip the write, since the index would be kTotal, one past the last byte.
    if (c.lineFeedBack > 0) bytes[(size_t)(kTotal - c.lineFeedBack)] = '\n';
    RunCommandPanel p;
    AppendOutput(&p, S(bytes.substr(0, (size_t)kRunOutputMax)), false);
    EXPECT_FALSE(p.dropped) << "exactly 8 MiB is kept whole";
    AppendOutput(&p, S(bytes.substr((size_t)kRunOutputMax)), false);
    EXPECT_TRUE(p.dropped) << c.name;
    EXPECT_EQ((i64)p.output.size(), c.kept) << c.name;
    EXPECT_EQ(p.output, bytes.substr((size_t)(kTotal - c.kept))) << c.name;
  }
}

struct TailCase {
  std::string output;
  std::string tail;
};

TEST(RunCommandOutput, TheTailIsTheLastFiveLinesAtMost4096Bytes) {
  // 5002 bytes, of which the last 4096 are all z, so the byte limit wins over the five lines.
  std::string longLine = "\xC3\xA9" + std::string(5000, 'z');
  const TailCase cases[] = {
      {"1\n2\n3\n4\n5\n6\n7\n", "3\n4\n5\n6\n7"},
      {"1\n2\n3\n4\n5\n6\n7", "3\n4\n5\n6\n7"},
      {"only\n", "only"},
      {"a\n\nb\n", "a\n\nb"},
      {"x\n" + longLine, std::string(4096, 'z')},
      // Cut inside the two-byte character: it starts at the next character instead.
      {std::string("\xC3\xA9") + std::string(4095, 'q'), std::string(4095, 'q')},
  };
  for (const TailCase& c : cases) {
    RunCommandPanel p;
    AppendOutput(&p, S(c.output), true);
    EXPECT_EQ(p.tail, c.tail) << c.output.substr(0, 40);
  }
}

TEST(RunCommandOutput, StatusWordsAreSigned) {
  // Cancelling comes before the result: a killed run that is done reads "cancelled", not "exit
  // 137". An error in turn hides the exit code.
  struct Case {
    bool done, cancelled;
    int exitCode, error;
    const char* status;
    const char* statusLine;
  } cases[] = {
      {false, false, -1, 0, "running", "\nStatus: running"},
      {false, true, -1, 0, "cancelling", "\nStatus: cancelling"},
      {true, true, 137, 0, "cancelled", "\nStatus: cancelled"},
      {true, false, -1, 12, "error 12", "\nError: 12"},
      {true, false, -1, 0, "exit -1", "\nExit code: -1"},
      {true, false, 0, 0, "exit 0", "\nExit code: 0"},
  };
  for (const Case& c : cases) {
    RunCommandPanel p;
    p.command = "make all";
    p.done = c.done;
    p.cancelled = c.cancelled;
    p.exitCode = c.exitCode;
    p.error = c.error;
    EXPECT_EQ(Std(RunPanelStatusTemp(&p)), c.status);
    EXPECT_EQ(Std(PanelTranscriptCached(&p)),
              std::string("Command: make all\nDirectory: (inherited)") + c.statusLine + "\n\n");
  }
}

TEST(RunCommandOutput, TheTranscriptDropsCarriageReturnsAndIsRebuiltOnlyWhenDirty) {
  RunCommandPanel p;
  p.command = "build";
  p.directory = "/src";
  AppendOutput(&p, S("one\r\ntwo\r\n"), false);
  EXPECT_EQ(p.tail, "one\r\ntwo\r") << "the panel drops carriage returns when it draws the tail";
  EXPECT_EQ(Std(PanelTranscriptCached(&p)), "Command: build\nDirectory: /src\nStatus: running\n\none\ntwo\n");
  const char* cached = p.transcript.data();
  p.output += "not seen until dirty";
  // A rebuild could land in the same buffer, so the address alone proves little and the next check
  // looks at the text too.
  EXPECT_EQ(PanelTranscriptCached(&p).s, cached);
  EXPECT_EQ(Std(PanelTranscriptCached(&p)).find("not seen"), std::string::npos);
  AppendOutput(&p, S("three\n"), false);
  EXPECT_NE(Std(PanelTranscriptCached(&p)).find("not seen until dirtythree\n"), std::string::npos);
}

}  // namespace run_command_output_test
