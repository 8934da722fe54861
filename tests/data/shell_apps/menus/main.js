// A native context menu as a script declares one: a trigger button whose menu holds Open, a
// separator, a checked Copy whose second action wins and a disabled Delete. The first
// on_effect_error is replaced by the second, which keeps every failure in globalThis.errors. A
// click on the counter below counts, to show the window still takes input once a menu closed.
import { View, div } from 'vorn-kit';
import { NativeMenuItem, NativeMenuSeparator, NativeMenuTrigger } from 'vorn-component';

/** What the tests read back, kept on the global object. @type {any} */
const shared = globalThis;

export default class Menus extends View {
  init() {
    shared.errors = [];
    shared.replaced = [];
    shared.clicks = 0;
  }
  render() {
    return div().id('page').size_full().bg('background').p_4().flex_col().gap_2()
      .child(NativeMenuTrigger.new('files', 'Files')
        .on_effect_error((message) => { shared.replaced.push(message); })
        .on_effect_error((message) => { shared.errors.push(message); })
        .child(NativeMenuItem.new('Open', 'open'))
        .child(NativeMenuSeparator.new())
        .child(NativeMenuItem.new('Copy', 'duplicate').action('copy').checked(true))
        .child(NativeMenuItem.new('Delete', 'delete').disabled(true)))
      .child(div().id('counter').p_2().bg('muted')
        .on_click((event, cx) => { shared.clicks++; cx.notify(); })
        .child(`clicks ${shared.clicks}`));
  }
}
