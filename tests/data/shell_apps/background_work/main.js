// One window-wide box: a click writes a note into the application's folder, reads it back, has a
// shell print it, keeps the printout in localStorage and waits for that to reach the disk; the box
// turns the primary colour when every step gave back what went in, the destructive colour when one
// did not.
import { View, div, with_cx } from 'vorn-kit';
import { readFile, writeFile } from 'fs/promises';
let state = 'idle';
export default class BackgroundWork extends View {
  render() {
    const colour = state === 'done' ? 'primary' : state === 'failed' ? 'destructive' : 'background';
    return div().size_full().bg(colour).on_click(() => {
      if (state !== 'idle') return;
      state = 'working';
      with_cx((cx) => cx.spawn(async (tcx) => {
        try {
          await writeFile('note.txt', 'from the window');
          const text = await readFile('note.txt', 'utf8');
          const run = await process.run('/bin/sh', ['-c', 'printf "%s" "$0"', text]);
          localStorage.setItem('note', run.stdout);
          await localStorage.flush();
          state = run.code === 0 && localStorage.getItem('note') === 'from the window' ? 'done' : 'failed';
        } catch (e) {
          state = 'failed';
        }
        tcx.notify();
      }));
    });
  }
}
