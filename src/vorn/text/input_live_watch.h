#pragma once
// Whether an editor state outlived a call that may end it. A listener an edit raises (on_edits, a
// change or submit handler, the owner's hooks) may release the state's owner, as a view that
// renders again without the input does. A watch is made on the stack before such a call; the
// state's destructor (input_state.cpp) marks every watch on it gone, so the code after the call
// touches the state only while Alive(). Main thread only, as the state is.
//
//   InputLiveWatch live(s) ── edit ── listener releases s ── ~InputState: live.state = null
//                                  └─ if (!live.Alive()) return, touching nothing of s

namespace vorn {

struct InputState;

struct InputLiveWatch {
  explicit InputLiveWatch(InputState* state);
  ~InputLiveWatch();
  InputLiveWatch(const InputLiveWatch&) = delete;
  InputLiveWatch& operator=(const InputLiveWatch&) = delete;
  bool Alive() const { return state != nullptr; }

  InputState* state;               // null once the state is gone
  InputLiveWatch* next = nullptr;  // the state's other watches
};

}  // namespace vorn
