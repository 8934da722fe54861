#pragma once
// The hosts and private keys the user's ssh files offer the "Add SFTP" dialog: hosts named in the
// client configuration (a small part of it: Host, Include, HostName, User, Port, IdentityFile;
// patterns with "*", "?" and "!"; the first value wins), hosts of the known-hosts file and the
// private key files of the ".ssh" folder. Nothing outside ".ssh" is ever read, and every read is
// bounded; a file that cannot be read adds nothing.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"

struct SshHostSuggestion {
  base::Str name;  // heap; unique among the hosts ignoring case
  base::Str host;  // heap
  base::Str user;  // heap, may be empty
  int port;        // 0 when not given
  base::Str key;   // heap, may be empty
};

struct SshSuggestions {
  base::Vec<SshHostSuggestion> hosts;  // at most kSshMaxHosts
  base::Vec<base::Str> keys;           // heap paths, at most kSshMaxKeys, unique
};

constexpr int kSshMaxHosts = 200;
constexpr int kSshMaxKeys = 50;

// Frees what the record held and fills it anew from $HOME/.ssh; empty when HOME is unset or empty.
void SshLoadSuggestions(SshSuggestions* s);
void SshSuggestionsFree(SshSuggestions* s);

// "*" any run, "?" one character, other characters themselves with ASCII case ignored; the whole
// name against the whole pattern. Linear in the lengths (no backtracking blow-up); texts over 256
// bytes never match.
bool SshGlobMatch(base::Str pattern, base::Str name);
