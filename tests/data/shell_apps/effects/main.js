// The four window effects as a script uses them: a Dialog whose content counts the renders, an
// alert dialog with Cancel, a Sheet whose edge globalThis.placement names, a Notification that
// stays while globalThis.autohide is false, and a Dialog whose content cannot be built. Every
// callback leaves a word in globalThis.log; every effect failure goes to globalThis.errors.
import { View, div } from 'vorn-kit';
import { AlertDialog, Dialog, NativeMenuTrigger, Notification, Sheet } from 'vorn-component';

export default class Effects extends View {
  init() {
    globalThis.log = [];
    globalThis.errors = [];
    globalThis.renders = 0;
  }
  render() {
    globalThis.renders++;
    const failed = (message) => { globalThis.errors.push(message); };
    const note = (word) => () => { globalThis.log.push(word); };
    return div().size_full().bg('background').p_4().flex_col().gap_2()
      .child(Dialog.new('dialog', 'Details', failed).title('Details')
        .on_ok(note('ok')).on_cancel(note('cancel')).on_close(note('close'))
        .content(div().id('dialog-body').child(`render ${globalThis.renders}`)))
      .child(AlertDialog.new('alert', 'Delete', failed).title('Delete 3 files?')
        .description('They go to the trash.').show_cancel(true)
        .on_ok(note('alert ok')).on_cancel(note('alert cancel')).on_close(note('alert close')))
      .child(Sheet.new('sheet', 'Settings', failed).title('Settings')
        .placement(globalThis.placement || 'right').on_close(note('sheet close'))
        .content(div().id('sheet-body').child('Sheet body')))
      .child(Notification.new('note', 'Notify', failed).title('Copied').message('3 files copied')
        .type('success').autohide(globalThis.autohide ?? true)
        .on_click(note('note click')).on_close(note('note close')))
      .child(Dialog.new('broken', 'Broken', failed).title('Broken')
        .content(NativeMenuTrigger.new('inner', 'Inner')));
  }
}
