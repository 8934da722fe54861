// An application menu bar as a script declares one: File (Open, a separator, a disabled Quit)
// and View (Wrap, checked while globalThis.wrap is set), installed as the application's menus
// and drawn in the window. Open, chosen from a menu or pressed as Ctrl+O (bound in init), counts
// into globalThis.opened, drawn under the bar; nothing is focused, so the page's handler hears it
// as the window's root view. A plain button (not focusable) counts its clicks into
// globalThis.plain. A Tooltip button explains itself on hover; globalThis.misplaced puts a
// MenuItem straight into a second bar.
import { View, div } from 'vorn-kit';
import { Menu, MenuBar, MenuItem, MenuSeparator, Tooltip } from 'vorn-component';

/** What the tests read back, kept on the global object. @type {any} */
const shared = globalThis;

export default class MenuBarApp extends View {
  /**
   * @param {unknown} props
   * @param {import('vorn-kit').Context} cx
   */
  init(props, cx) {
    shared.opened = 0;
    shared.plain = 0;
    shared.wrap = false;
    shared.misplaced = false;
    cx.bind_keys([{ keystroke: 'ctrl-o', action: 'open' }]);
  }
  render() {
    const page = div().id('page').size_full().bg('background').flex_col().gap_2()
      .on_action('open', (event, cx) => { shared.opened++; cx.notify(); })
      .child(MenuBar.new('main')
        .child(Menu.new('File')
          .child(MenuItem.new('Open', 'open'))
          .child(MenuSeparator.new())
          .child(MenuItem.new('Quit', 'quit').disabled(true)))
        .child(Menu.new('View')
          .child(MenuItem.new('Wrap', 'wrap').checked(shared.wrap))))
      .child(div().id('opened').p_2().child(`opened ${shared.opened}`))
      .child(div().id('plain').p_2().bg('muted')
        .on_click((event, cx) => { shared.plain++; cx.notify(); })
        .child(`plain ${shared.plain}`))
      .child(div().p_2().child(Tooltip.new('help', 'Help', 'Shows the manual')));
    if (shared.misplaced) page.child(MenuBar.new('misplaced').child(MenuItem.new('Stray', 'stray')));
    return page;
  }
}
