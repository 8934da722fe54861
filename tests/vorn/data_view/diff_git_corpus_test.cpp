// The diff parser against git itself: a repository made here holds renames and copies (with
// and without edits), a mode change, binary files, octal-quoted and spaced names, a file without
// a final newline, a CRLF file, an added and a deleted file. Its diffs (with and without rename
// detection, with binary patches, and as a mailed patch) must count what `git apply --numstat`
// counts, and every shown line must be that line of the revision `git show` prints. Conflict
// texts written by `git merge-file -p` (with and without base sections) must give the blocks,
// labels and line numbers of the markers git wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "test_files.h"
#include "vorn/data_view/diff_file.h"
#include "vorn/data_view/diff_test_util.h"

using namespace difftest;

namespace {

// Runs a shell command in a folder with git's user and system configuration left out; the
// standard output, and the exit status in *status.
std::string RunIn(const std::string& dir, const std::string& command, int* status = nullptr) {
  // The command is chained to cd, so it does not run in some other folder when this one is
  // missing.
  std::string full = "cd '" + dir + "' && GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null HOME='" + dir +
                     "' LC_ALL=C " + command + " 2>/dev/null";
  FILE* pipe = popen(full.c_str(), "r");
  std::string out;
  // When the pipe cannot be opened *status keeps its value, so callers preset it to a failure such
  // as -1.
  if (!pipe) return out;
  char buf[65536];
  // Appends by count, since diffs and files may hold zero bytes.
  for (size_t n; (n = fread(buf, 1, sizeof(buf), pipe)) > 0;) out.append(buf, n);
  int rc = pclose(pipe);
  // A shell that did not exit by itself, for example one ended by a signal, counts as -1.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

void Write(const std::string& path, const std::string& bytes) {
  // Binary mode writes "\r\n" and zero bytes just as given, on which the CRLF and image files
  // depend.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

std::string Quoted(const std::string& s) {
  std::string out = "'";
  // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
  // quote is added and the string is opened again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Both ends are included: ("keep", 1, 2) gives "keep 1" and "keep 2", each with a newline.
std::string Numbered(const char* word, int from, int to) {
  std::string out;
  for (int i = from; i <= to; i++) out += std::string(word) + " " + std::to_string(i) + "\n";
  return out;
}

// Splits the way the diff model does, so that texts can be compared directly: the ending is
// dropped, one "\r" included, and a final newline adds no empty line. "a\r\nb\n" gives "a" and
// "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return lines;
}

// Each test gets a fresh repository with two commits. HEAD~1 is the original side of the diffs and
// HEAD the modified side.
class GitCorpus : public ::testing::Test {
 protected:
  TestDir dir;
  std::string repo;

  void SetUp() override {
    // The repository is a subfolder, so the files that tests write straight into dir stay out of
    // its working tree.
    repo = dir / "repo";
    int status = -1;
    RunIn(dir.path, "git init -q repo", &status);
    ASSERT_EQ(status, 0) << "git is needed";
    // A commit needs a name and an address, and autocrlf must be off or git could change the line
    // endings that the CRLF file is there to test.
    RunIn(repo,
          "git config user.name Tester && git config user.email t@example.invalid && "
          "git config core.autocrlf false");
    Write(repo + "/keep.txt", Numbered("keep", 1, 40));
    Write(repo + "/rename_me.txt", Numbered("moved", 1, 20));
    Write(repo + "/rename_edit.txt", Numbered("moved and edited", 1, 20));
    Write(repo + "/copy_src.txt", Numbered("copied", 1, 20));
    Write(repo + "/mode.sh", "echo hi\n");
    // The length is given because the literal holds zero bytes and would otherwise end at the
    // first one. Those bytes are also what makes git treat the file as binary.
    Write(repo + "/image.bin", std::string("\x89PNG\0\0\x01\x02", 8) + std::string(64, '\0'));
    // By default git writes such a name in quotes with octal escapes in the diff headers. The name
    // with a tab below is quoted too.
    Write(repo + "/caf\xC3\xA9.txt", "un\ndeux\ntrois\n");
    Write(repo + "/my file.txt", "alpha\nbeta\ngamma\n");
    Write(repo + "/tab\tname.txt", "t\n");
    Write(repo + "/nonl.txt", "a\nb\nc");
    Write(repo + "/crlf.txt", "one\r\ntwo\r\nthree\r\nfour\r\n");
    Write(repo + "/gone.txt", Numbered("gone", 1, 5));
    // "ok" is printed only if both git commands succeeded, so the output alone shows that the
    // commit was made.
    ASSERT_EQ(RunIn(repo, "git add -A && git commit -q -m first && echo ok"), "ok\n");

    std::string keep = Numbered("keep", 1, 40);
    // One line becomes two near the top and one line goes further down. The newline in the search
    // text keeps "keep 3" from matching "keep 30".
    keep.replace(keep.find("keep 3\n"), 7, "KEEP 3\nkeep 3.5\n");
    keep.replace(keep.find("keep 30\n"), 8, "");
    Write(repo + "/keep.txt", keep);
    RunIn(repo, "git mv rename_me.txt renamed.txt && git mv rename_edit.txt renamed_edit.txt");
    std::string edited = Numbered("moved and edited", 1, 20);
    edited.replace(edited.find("moved and edited 10\n"), 20, "moved and EDITED 10\n");
    // One changed line in twenty leaves the files similar enough for git to still see a rename.
    Write(repo + "/renamed_edit.txt", edited);
    std::string copy = Numbered("copied", 1, 20);
    copy.replace(copy.find("copied 7\n"), 9, "copied SEVEN\n");
    // copy_src.txt itself does not change, so git considers it as a source only with
    // --find-copies-harder.
    Write(repo + "/copy_dst.txt", copy);
    RunIn(repo, "chmod +x mode.sh");
    Write(repo + "/image.bin", std::string("\x89PNG\0\0\x03\x04", 8) + std::string(70, '\1'));
    Write(repo + "/caf\xC3\xA9.txt", "un\nDEUX\ntrois\n");
    Write(repo + "/my file.txt", "alpha\nbeta\ngamma\ndelta\n");
    Write(repo + "/tab\tname.txt", "T\n");
    Write(repo + "/nonl.txt", "a\nb\nC");
    Write(repo + "/crlf.txt", "one\r\nTWO\r\nthree\r\nfour\r\n");
    RunIn(repo, "git rm -q gone.txt");
    Write(repo + "/new.txt", "fresh\nlines\n");
    ASSERT_EQ(RunIn(repo, "git add -A && git commit -q -m second && echo ok"), "ok\n");
  }

  // Every file's counts equal git's own, and every shown line is that line of its revision.
  void CheckAgainstGit(const std::string& name, const std::string& diff, int min_files, const char* apply = "") {
    SCOPED_TRACE(name);
    Write(dir / "patch.diff", diff);
    // With --numstat git only counts the patch and does not apply it, so the working tree stays as
    // it is for the next diff.
    std::string numstat = RunIn(repo, std::string("git apply --numstat ") + apply + Quoted(dir / "patch.diff"));
    std::vector<std::string> rows = SplitLines(numstat);
    Parsed p;
    ParseInto(&p, diff);
    ASSERT_TRUE(p.ok) << p.Error();
    ASSERT_GE(p.Count(), min_files);
    // Row i is compared with file i below, so both lists must have the same length and order.
    ASSERT_EQ((int)rows.size(), p.Count()) << numstat;
    for (int i = 0; i < p.Count(); i++) {
      DiffFile* f = p[i];
      SCOPED_TRACE(Std(f->path));
      std::string row = rows[i];
      // A row is the added count, the removed count and the name, separated by tabs. Only the
      // first two tabs matter.
      size_t tab = row.find('\t'), tab2 = row.find('\t', tab + 1);
      std::string added = row.substr(0, tab), removed = row.substr(tab + 1, tab2 - tab - 1);
      // Git prints "-" instead of counts for a binary file.
      if (added == "-") {
        EXPECT_TRUE(f->binary);
        EXPECT_EQ(f->added + f->removed, 0);
      } else {
        EXPECT_EQ(std::to_string(f->added), added);
        EXPECT_EQ(std::to_string(f->removed), removed);
      }
      for (DiffSide side : {DiffSide::Original, DiffSide::Modified}) {
        base::Str path;
        bool present = side == DiffSide::Original ? f->OriginalPath(&path) : f->ModifiedPath(&path);
        // An added file has no original side and a deleted one no modified side. Pure renames,
        // mode changes and binary files show no lines, so there is nothing to look up.
        if (!present || f->LinesCount(side) == 0) continue;
        const char* rev = side == DiffSide::Original ? "HEAD~1" : "HEAD";
        // This also tests the parsed path: if a prefix or quoting were left in it, git show would
        // find no such file and the check of the line number below would fail.
        std::vector<std::string> lines =
            SplitLines(RunIn(repo, "git show " + Quoted(std::string(rev) + ":" + Std(path))));
        for (int k = 0; k < f->LinesCount(side); k++) {
          const DiffSourceLine& l = f->Lines(side)[k];
          // Has to stop the test here, because the next line indexes with this number.
          ASSERT_LE(l.number, lines.size());
          EXPECT_EQ(Std(l.text), lines[l.number - 1]) << rev << " line " << l.number;
        }
      }
    }
  }

  // Gives null when no file has this path. The file belongs to p and must not be used after it.
  const DiffFile* Find(const Parsed& p, const char* path) {
    for (int i = 0; i < p.Count(); i++) {
      if (Std(p[i]->path) == path) return p[i];
    }
    return nullptr;
  }
};

TEST_F(GitCorpus, DiffsCountAndShowWhatGitDoes) {
  std::string renames = RunIn(repo, "git diff -M -C --find-copies-harder HEAD~1 HEAD");
  CheckAgainstGit("renames and copies", renames, 12);
  // With renames off, each of the two renames becomes a deletion and an addition, so the minimum
  // is two higher.
  CheckAgainstGit("no renames", RunIn(repo, "git diff --no-renames HEAD~1 HEAD"), 14);
  CheckAgainstGit("binary patches", RunIn(repo, "git diff --binary -M HEAD~1 HEAD"), 12);
  // The mail headers and message before the first file and the signature after the last must not
  // be taken for diff content.
  CheckAgainstGit("mailed patch", RunIn(repo, "git format-patch -1 --stdout -M -C --find-copies-harder HEAD"), 12);
  // git apply strips one leading folder by default. Without prefixes it must strip none, hence
  // -p0, while the one-part prefixes o/ and w/ fit the default.
  CheckAgainstGit("no prefixes", RunIn(repo, "git diff --no-prefix -M HEAD~1 HEAD"), 12, "-p0 ");
  CheckAgainstGit("other prefixes", RunIn(repo, "git diff --src-prefix=o/ --dst-prefix=w/ -M HEAD~1 HEAD"), 12);

  Parsed p;
  ParseInto(&p, renames);
  ASSERT_TRUE(p.ok) << p.Error();
  const DiffFile* f = Find(p, "renamed.txt");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->kind, DiffFileKind::Renamed);
  EXPECT_EQ(Std(f->original.path), "rename_me.txt");
  // The content is the same, so the rename lives in the headers alone and still counts as a
  // change.
  EXPECT_EQ(f->hunks.len, 0);
  EXPECT_TRUE(f->HasChanges());
  // The assignment inside the assertion moves f to the next file and stops the test if it is not
  // found.
  ASSERT_TRUE(f = Find(p, "renamed_edit.txt"));
  EXPECT_EQ(f->kind, DiffFileKind::Renamed);
  EXPECT_EQ(f->added, 1);
  ASSERT_TRUE(f = Find(p, "copy_dst.txt"));
  EXPECT_EQ(f->kind, DiffFileKind::Copied);
  EXPECT_EQ(Std(f->original.path), "copy_src.txt");
  ASSERT_TRUE(f = Find(p, "mode.sh"));
  // Only the mode differs, so the diff carries the old and the new mode and no hunk.
  EXPECT_EQ(f->header_lines.len, 2);
  ASSERT_TRUE(f = Find(p, "caf\xC3\xA9.txt"));
  EXPECT_EQ(f->added, 1);
  ASSERT_TRUE(f = Find(p, "my file.txt"));
  ASSERT_TRUE(f = Find(p, "tab\tname.txt"));
  ASSERT_TRUE(f = Find(p, "nonl.txt"));
  // Neither revision ends in a newline. The note git writes about that has to remove the ending,
  // so the last byte is the letter itself.
  EXPECT_EQ(Std(f->Source(DiffSide::Original)).back(), 'c');
  EXPECT_EQ(Std(f->Source(DiffSide::Modified)).back(), 'C');
  ASSERT_TRUE(f = Find(p, "crlf.txt"));
  EXPECT_EQ(f->Lines(DiffSide::Modified)[0].end - f->Lines(DiffSide::Modified)[0].content_end, 2);
  ASSERT_TRUE(f = Find(p, "gone.txt"));
  EXPECT_EQ(f->kind, DiffFileKind::Deleted);
  ASSERT_TRUE(f = Find(p, "new.txt"));
  EXPECT_EQ(f->kind, DiffFileKind::Added);
  ASSERT_TRUE(f = Find(p, "image.bin"));
  EXPECT_TRUE(f->binary);
  ASSERT_TRUE(f = Find(p, "keep.txt"));
  EXPECT_EQ(f->hunks.len, 2);
}

struct MergeCase {
  const char* name;
  bool diff3;
  bool crlf;
};

TEST_F(GitCorpus, MergeFileConflictTexts) {
  for (MergeCase c : {MergeCase{"plain", false, false}, MergeCase{"diff3", true, false},
                      MergeCase{"plain crlf", false, true}, MergeCase{"diff3 crlf", true, true}}) {
    SCOPED_TRACE(c.name);
    std::string eol = c.crlf ? "\r\n" : "\n";
    auto text = [&](const char* two, const char* eight) {
      std::string out;
      for (int i = 1; i <= 10; i++) {
        // The parentheses add the ending to every line, not just to the last choice.
        out += (i == 2 ? two : i == 8 ? eight : std::to_string(i)) + eol;
      }
      return out;
    };
    Write(dir / "ours", text("OURS 2", "OURS 8"));
    Write(dir / "base", text("2", "8"));
    Write(dir / "theirs", text("THEIRS 2", "THEIRS 8"));
    // The labels come in the order of the files: ours, base, theirs. The exit status is not
    // checked because git merge-file returns the number of conflicts, which is not 0 here.
    std::string merged = RunIn(dir.path, std::string("git merge-file -p ") + (c.diff3 ? "--diff3 " : "") +
                                             "-L HEAD -L 'common base' -L feature/x ours base theirs");
    // The split drops "\r", so the marker comparisons below hold for both kinds of endings.
    std::vector<std::string> out = SplitLines(merged);
    DiffParseError error;
    DiffFile* f = DiffFile::ParseConflicts(S("merged.txt"), S(merged), &error);
    ASSERT_TRUE(f) << error.line << ": " << Std(error.message) << "\n" << merged;
    ASSERT_EQ(f->conflicts.len, 2) << merged;
    const char* current[] = {"OURS 2", "OURS 8"};
    const char* base[] = {"2", "8"};
    const char* incoming[] = {"THEIRS 2", "THEIRS 8"};
    for (int k = 0; k < 2; k++) {
      const DiffConflict& b = f->conflicts.els[k];
      EXPECT_EQ(Std(b.current_label), "HEAD");
      EXPECT_EQ(Std(b.incoming_label), "feature/x");
      EXPECT_EQ(b.has_base, c.diff3);
      if (c.diff3) {
        EXPECT_EQ(Std(b.base_label), "common base");
      }
      // The numbers point at the markers git wrote.
      EXPECT_EQ(out[b.marker_line - 1], "<<<<<<< HEAD");
      // The end of a section is exclusive, so it is the number of the marker that closes it:
      // "|||||||" when a base section follows, otherwise "=======".
      EXPECT_EQ(out[b.current_line_end - 1].substr(0, 7), c.diff3 ? "|||||||" : "=======");
      EXPECT_EQ(out[b.incoming_line_end - 1], ">>>>>>> feature/x");
      // The block ends one line after its closing marker.
      EXPECT_EQ(b.end_line, b.incoming_line_end + 1);
      if (c.diff3) {
        EXPECT_EQ(out[b.base_line_end - 1], "=======");
      }
      auto section = [&](DiffConflictPart part) {
        int s = 0, e = 0;
        std::string joined;
        if (!b.Part(part, &s, &e)) return std::string("<none>");
        for (int i = s; i < e; i++) {
          const DiffSourceLine& l = f->Lines(DiffSide::Modified)[i];
          joined += Std(l.text);
          EXPECT_EQ(out[l.number - 1], Std(l.text));
          // Content lines keep their own endings.
          EXPECT_EQ(l.end - l.content_end, (int)eol.size());
        }
        return joined;
      };
      EXPECT_EQ(section(DiffConflictPart::Current), current[k]);
      EXPECT_EQ(section(DiffConflictPart::Incoming), incoming[k]);
      EXPECT_EQ(section(DiffConflictPart::Base), c.diff3 ? base[k] : "<none>");
    }
    // Outside the blocks every line is there too, with its number.
    EXPECT_EQ(Std(f->Lines(DiffSide::Modified)[0].text), "1");
    EXPECT_EQ(f->Lines(DiffSide::Modified)[0].number, 1u);
    delete f;
  }
}

}  // namespace
