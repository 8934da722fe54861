// @ts-check
// Every native that takes an options record, called with those options as an author writes them
// against the generated declarations. A shadowed box and a painted path are drawn; a click on
// "Call" pushes toasts, opens and closes a dialog, shows and hides the frame-rate monitor, starts
// an ownerless task and timer and spawns a child with a stdin pipe, inside the click (overlays
// change only in events). globalThis.result is then "ok", or the message of the first refusal.
import { View, div, PathBuilder } from 'vorn-kit';
import { Button, v_flex } from 'vorn-base';
import { show_fps_monitor, hide_fps_monitor } from 'vorn-fps';

/** What the test reads back. @type {{ result?: string, exit?: number | null }} */
const shared = /** @type {any} */ (globalThis);

export default class TypedNatives extends View {
  init() {
    shared.result = 'not called';
  }
  render() {
    const path = PathBuilder.stroke(2).move_to(0, 0).line_to(16, 16).build();
    return v_flex().size_full().bg('background').p_4().gap_4()
      .child(div().w(80).h(40).bg('muted')
        .shadow([{ x: 1, y: 2, blur: 4, spread: 0, color: '#00000040', inset: false }]))
      .child(window.paint_path(path, '#336699').w(16).h(16))
      .child(Button.new('call').w(120).h(32).child('Call').on_click((event, cx) => {
        try {
          window.push_toast({ title: 'Saved', description: 'Every file was written.', level: 'success',
            timeout: 1000, id: 'saved' });
          window.push_toast({ title: 'Kept', timeout: null });
          window.open_dialog(() => div().child('Dialog'), { escape_dismissable: true, backdrop_dismissable: false });
          window.close_dialog();
          show_fps_monitor({ anchor: 'bottom_left', frame_budget: 16 });
          hide_fps_monitor();
          cx.spawn(async () => {}, { owner: null });
          cx.timer.after(10, () => {}, null);
          const child = process.spawn('true', [], { stdin: 'pipe', lines: true, timeoutMs: 5000 });
          child.on('exit', (exit) => { shared.exit = exit.code; });
          child.end();
          shared.result = 'ok';
        } catch (error) {
          shared.result = String(error);
        }
        cx.notify();
      }))
      .child(div().child(String(shared.result)));
  }
}
