// The four window effects as a script uses them: a Dialog whose content counts the renders, an
// alert dialog with Cancel, a Sheet whose edge globalThis.placement names, a Notification that
// stays while globalThis.autohide is false, and a Dialog whose content cannot be built. Every
// callback leaves a word in globalThis.log; every effect failure goes to globalThis.errors.
import { View, div } from 'vorn-kit';
import { AlertDialog, Dialog, NativeMenuTrigger, Notification, Sheet } from 'vorn-component';

/** What the tests read back, kept on the global object. @type {any} */
const shared = globalThis;

export default class Effects extends View {
  init() {
    shared.log = [];
    shared.errors = [];
    shared.renders = 0;
  }
  render() {
    shared.renders++;
    /** @param {string} message */
    const failed = (message) => { shared.errors.push(message); };
    /** @param {string} word */
    const note = (word) => () => { shared.log.push(word); };
    return div().size_full().bg('background').p_4().flex_col().gap_2()
      .child(Dialog.new('dialog', 'Details', failed).title('Details')
        .on_ok(note('ok')).on_cancel(note('cancel')).on_close(note('close'))
        .content(div().id('dialog-body').child(`render ${shared.renders}`)))
      .child(AlertDialog.new('alert', 'Delete', failed).title('Delete 3 files?')
        .description('They go to the trash.').show_cancel(true)
        .on_ok(note('alert ok')).on_cancel(note('alert cancel')).on_close(note('alert close')))
      .child(Sheet.new('sheet', 'Settings', failed).title('Settings')
        .placement(shared.placement || 'right').on_close(note('sheet close'))
        .content(div().id('sheet-body').child('Sheet body')))
      .child(Notification.new('note', 'Notify', failed).title('Copied').message('3 files copied')
        .type('success').autohide(shared.autohide ?? true)
        .on_click(note('note click')).on_close(note('note close')))
      .child(Dialog.new('broken', 'Broken', failed).title('Broken')
        .content(NativeMenuTrigger.new('inner', 'Inner')));
  }
}
