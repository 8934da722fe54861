// The screen model beside an independent one: the npm package @xterm/headless (installed into
// tools/xterm-headless by scripts/install-deps) is fed the same fixture streams under node, and
// every cell's character, width, colours and attributes, the cursor and the active screen must
// agree. One rule bridges a choice the two models make differently and that nobody can see: a
// blank cell without attributes keeps the pen's foreground here and takes the default there,
// so the foreground of such cells is not compared. The fixtures keep to what both models define
// alike: the reference gives emoji one column and reads SO as a switch to a character set that
// is not the line-drawing one, so neither appears here (the unit tests cover them).

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/term_emu.h"
#include "test_files.h"

namespace {

constexpr int kCols = 20;
constexpr int kRows = 8;

struct XtermFixture {
  const char* name;
  std::string bytes;
};

std::string XtermLines(int n) {
  std::string s;
  for (int i = 1; i <= n; i++)
    s += "\033[3" + std::to_string(i % 8) + "mline " + std::to_string(i) + (i < n ? "\r\n" : "");
  return s;
}

std::vector<XtermFixture> XtermFixtures() {
  return {
      {"sgr",
       "plain \033[1mbold\033[0m "
       "\033[31mred\033[42mgreen\033[0m\r\n\033[38;5;196mx\033[48;2;10;20;30my\033[38:2::1:2:3mz"
       "\033[0m\r\n\033[3;4;7;9mattrs\033[23;24;27;29m back\033[2;8mdh\033[0m\r\n\033[95;104mbright\033[0m"
       "\033[1;5mblink\033[22;25m\033[38;5;240;48;5;17mgrey\033[39;49m."},
      {"cursor",
       "\033[3;5Hhere\033[2Aup\033[5Cright\033[3Dleft\033[Bdown\033[10Gcol\033[Hhome\033[6;1Hx\033[Ey\033[2Fz"
       "\033[99;99Hcorner\033[4d\033[7`mid\033[3e\033[2awalk"},
      {"region",
       XtermLines(8) + "\033[2;6r\033[6H\n\n\033[3H\033[2L\033[4H\033[M\033[2S\033[T\033[r\033[8;1H\r\nafter"},
      {"erase",
       "abcdefghij\r\nklmnopqrst\r\nuvwxyz0123\r\nABCDEFGHIJ\033[1;5H\033[K\033[2;3H\033[1K\033[3;2H\033[2X"
       "\033[41m\033[3;4H\033[P\033[2@\033[4;5H\033[0K\033[0m"},
      {"erase-display", XtermLines(8) + "\033[4;5H\033[J\033[2;3H\033[1J"},
      {"alternate",
       "main\r\nscreen\033[?1049h\033[2;2Halt text\r\n\033[44mfilled\033[?1049lback\033[?47hon47\033[?47l!"},
      {"wide",
       "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97 ok\r\nab\xEA\xB0\x80"
       "cd\xEF\xBC\xA1\r\n\033[3;20H\xE4\xB8\xAD"
       "tail\r\n\033[5;1H\xE4\xB8\xAD\xE4\xB8\xAD\033[5;2Hx\033[5;3Hy"},
      {"wrap", "0123456789abcdefghijKLMNOPQRSTUVWXYZ-wrapped\r\n" + std::string(20, '=') + "\r\nnext"},
      {"scroll", XtermLines(14) + "\r\n\033[7mend"},
      {"tabs", "a\tb\tc\r\nab\bX\r\n\033[3g\033[5G\033H\r\tZ\r\nq\033[0g\033[G\tY\ttab"},
      {"line-drawing", "\033(0lqqk\r\nx  x\r\nmqqj\033(B q\r\n\033(0tuvwn~\033(Blqk"},
      {"insert", "abcdef\033[1;3H\033[4hXY\033[4lZ\r\n0123456789\033[2;4H\033[3P\033[2;2H\033[2@"},
      {"repeat", "ab\033[5b\r\n-\033[30b"},
      {"origin", "\033[3;6r\033[?6h\033[Htop\033[10;1Hbottom\033[2;3Hin\033[?6lout"},
      {"save-restore", "\033[2;3H\0337\033[31m\033[5;5Hx\0338y\033[4;4H\033[s\033[1;1H\033[u+"},
      {"reverse-index", "row1\r\nrow2\033[H\033M\033Mtop\r\n\033[8;1Hbottom\033D\033Dz\033Eq"},
      {"autowrap-off", "\033[?7l0123456789abcdefghijKLMNOP\033[?7h\r\n" + std::string(21, '#')},
      {"controls",
       "a\x01\x02\x7f"
       "b\033[1;2 qc\033Pdcs\033\\d\033]0;title\007e\033]2;t\033\\f\033X..\033\\g"},
  };
}

std::string XtermColour(u32 c) {
  if (c == 0) return "d";
  if (c & kTermColorTrue) {
    char buf[16];
    snprintf(buf, sizeof buf, "r%06x", c & 0xFFFFFF);
    return buf;
  }
  return "p" + std::to_string(c - 1);
}

struct XtermDump {
  int cursorX = -1, cursorY = -1, alt = -1;
  std::vector<std::vector<std::string>> rows;  // cells as "cp/width/fg/bg/attrs"
};

XtermDump XtermOurDump(const std::string& bytes) {
  Term* t = TermNew(kCols, kRows, 1000);
  TermWrite(t, base::Str(bytes.data(), (int)bytes.size()));
  XtermDump d;
  d.cursorX = t->cursorCol;
  d.cursorY = t->cursorRow;
  d.alt = t->altScreen;
  for (int y = 0; y < kRows; y++) {
    std::vector<std::string> row;
    for (int x = 0; x < kCols; x++) {
      const TermCell& c = t->cells[y * kCols + x];
      row.push_back(std::to_string(c.width == 0 ? 0 : c.cp) + "/" + std::to_string(c.width) + "/" + XtermColour(c.fg) +
                    "/" + XtermColour(c.bg) + "/" + std::to_string(c.attrs));
    }
    d.rows.push_back(row);
  }
  TermFree(t);
  return d;
}

std::vector<std::string> XtermSplit(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, sep)) out.push_back(item);
  return out;
}

// Runs the reference model once over every fixture file; its dumps by file name.
std::map<std::string, XtermDump> XtermReferenceDumps(const std::vector<std::string>& files, std::string* error) {
  std::string script = std::string(MVX_SOURCE_DIR) + "/tools/xterm-headless/screen-dump.js";
  std::string cmd = "node '" + script + "' " + std::to_string(kCols) + " " + std::to_string(kRows);
  for (const std::string& f : files) cmd += " '" + f + "'";
  std::map<std::string, XtermDump> dumps;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    *error = "cannot run node";
    return dumps;
  }
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  if (status != 0) {
    *error = "node failed (is tools/xterm-headless installed? scripts/install-deps does it)";
    return dumps;
  }
  XtermDump* cur = nullptr;
  for (const std::string& line : XtermSplit(out, '\n')) {
    if (line.rfind("screen ", 0) == 0) {
      cur = &dumps[line.substr(7)];
    } else if (!cur) {
      continue;
    } else if (line.rfind("cursor ", 0) == 0) {
      sscanf(line.c_str(), "cursor %d %d", &cur->cursorX, &cur->cursorY);
    } else if (line.rfind("alt ", 0) == 0) {
      cur->alt = atoi(line.c_str() + 4);
    } else {
      cur->rows.push_back(XtermSplit(line, ' '));
    }
  }
  return dumps;
}

// Blank cells without attributes: the foreground is not compared (see the top of the file).
std::string XtermComparable(const std::string& cell) {
  std::vector<std::string> f = XtermSplit(cell, '/');
  if (f.size() == 5 && f[0] == "32" && f[4] == "0") f[2] = "-";
  std::string out;
  for (size_t i = 0; i < f.size(); i++) out += (i ? "/" : "") + f[i];
  return out;
}

TEST(TermEmuReference, ScreensAndAttributesMatchTheReferenceModel) {
  std::string dirTemplate = TestTempRoot() + "/term-xterm-XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate.data()), nullptr);
  std::string dir = dirTemplate;
  std::vector<XtermFixture> fixtures = XtermFixtures();
  std::vector<std::string> files;
  struct XtermCleanup {
    const std::string& dir;
    const std::vector<std::string>& files;
    ~XtermCleanup() {
      for (const std::string& f : files) unlink(f.c_str());
      rmdir(dir.c_str());
    }
  } cleanup{dir, files};
  for (const XtermFixture& f : fixtures) {
    std::string path = dir + "/" + f.name;
    std::ofstream(path, std::ios::binary) << f.bytes;
    files.push_back(path);
  }
  std::string error;
  std::map<std::string, XtermDump> ref = XtermReferenceDumps(files, &error);
  ASSERT_TRUE(error.empty()) << error;
  for (size_t i = 0; i < fixtures.size(); i++) {
    SCOPED_TRACE(fixtures[i].name);
    ASSERT_TRUE(ref.count(files[i])) << "no reference screen";
    const XtermDump& want = ref[files[i]];
    XtermDump got = XtermOurDump(fixtures[i].bytes);
    ASSERT_EQ(want.rows.size(), (size_t)kRows);
    // A cursor past the last column is the reference's form of wrap pending.
    EXPECT_EQ(got.cursorX, want.cursorX >= kCols ? kCols - 1 : want.cursorX);
    EXPECT_EQ(got.cursorY, want.cursorY);
    EXPECT_EQ(got.alt, want.alt);
    for (int y = 0; y < kRows; y++) {
      ASSERT_EQ(want.rows[y].size(), (size_t)kCols) << "row " << y;
      for (int x = 0; x < kCols; x++) {
        EXPECT_EQ(XtermComparable(got.rows[y][x]), XtermComparable(want.rows[y][x])) << "cell " << x << "," << y;
      }
    }
  }
}

}  // namespace
