// A dock area of two tabbed panels whose tab bar the application draws: a 28-pixel bar in the
// theme's muted colour holding one 96-pixel tab per panel, the active tab in the primary colour,
// each tab selecting its panel when clicked. The panels fill the rest with a surface or accent
// colour and their name.
import { View, div } from 'vorn-kit';
import { DockArea, dock_area, h_flex, v_flex } from 'vorn-base';

class Panel extends View {
  /** @param {{ title: string, token: import('vorn-kit').Color }} props */
  init(props) {
    this.title = props.title;
    this.token = props.token;
  }
  render() {
    return v_flex().size_full().bg(this.token).p_4().child(`${this.title} panel`);
  }
}

export default class Docks extends View {
  /**
   * @param {unknown} props
   * @param {import('vorn-kit').Context} cx
   */
  init(props, cx) {
    this.area = DockArea.new('docks');
    this.area.add_panel(cx.new(Panel, { title: 'Files', token: 'surface' }), { name: 'files' });
    this.area.add_panel(cx.new(Panel, { title: 'Notes', token: 'accent' }), { name: 'notes' });
  }
  render() {
    // A panel is filed as "shell:", the application's id, "/" and the name it was added under.
    /** @type {Record<string, string>} */
    const titles = { files: 'Files', notes: 'Notes' };
    return v_flex().size_full().bg('background')
      .child(dock_area(this.area).size_full().tab_bar((group) => {
        const bar = h_flex().h(28).w_full().bg('muted');
        for (const tab of group.tabs) {
          bar.child(div().w(96).h_full().px_2().bg(tab.active ? 'primary' : 'muted')
            .text_color(tab.active ? 'primary_foreground' : 'foreground')
            .child(titles[tab.name.split('/').pop()]).select_tab(group, tab.index));
        }
        return bar;
      }));
  }
}
