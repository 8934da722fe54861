// Records the events of a dictation session as lines ("ready", "hyp:TEXT", "phrase:TEXT",
// "finish", "error:CODE:MESSAGE"), in the order they came.
#pragma once

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/platform/speech_recognition.h"

struct SpeechEventLog {
  std::vector<std::string> lines;

  // The texts of the lines that start with prefix, without it.
  std::vector<std::string> With(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l.substr(prefix.size()));
    }
    return out;
  }
  bool Has(const std::string& line) const {
    for (const std::string& l : lines) {
      if (l == line) return true;
    }
    return false;
  }

  vorn::SysSpeechEvents Events() {
    vorn::SysSpeechEvents ev;
    ev.context = this;
    ev.ready = [](void* c) { Add(c, "ready"); };
    ev.hypothesis = [](void* c, base::Str t) { Add(c, "hyp:" + Std(t)); };
    ev.phrase = [](void* c, base::Str t) { Add(c, "phrase:" + Std(t)); };
    ev.finish = [](void* c) { Add(c, "finish"); };
    ev.error = [](void* c, vorn::SysSpeechError e, base::Str m) {
      Add(c, "error:" + std::to_string(e) + ":" + Std(m));
    };
    return ev;
  }

 private:
  static void Add(void* log, const std::string& line) { ((SpeechEventLog*)log)->lines.push_back(line); }
};
