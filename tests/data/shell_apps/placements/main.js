// The styled components as a script places them in ordinary layouts: the same set of parts in a
// column whose items keep to its start, in a column 170 points wide, and in a box that scrolls
// them vertically. Each set holds a tab bar of automatic width, a sidebar collapsed to its icons,
// a bar chart (its hover follows the pointer), a stepper and breadcrumbs, a tag holding a text
// and an icon, an element styled for its hover, a script editor given a height with a line of
// text under it, a settings surface whose row holds an input, and a colour picker. A tab or step
// chosen in a set is kept for that set and drawn at the next render.
import { View, div } from 'vorn-kit';
import { Input, InputState, h_flex, v_flex } from 'vorn-base';
import {
  BarChart, Breadcrumb, ColorPicker, ColorPickerState, Editor, EditorState, Icon, SettingGroup, SettingItem,
  SettingPage, Settings, Sidebar, SidebarFooter, SidebarHeader, SidebarMenu, SidebarMenuItem, Stepper, StepperItem,
  Tab, TabBar, Tag,
} from 'vorn-component';

const months = [
  { label: 'Jan', value: 12 }, { label: 'Feb', value: -6 }, { label: 'Mar', value: 7 }, { label: 'Apr', value: 15 },
];
const places = ['start', 'narrow', 'scrolled'];

/** What one set of parts keeps between renders. */
class Parts {
  /** @param {string} place */
  constructor(place) {
    this.place = place;
    this.tab = 1;
    this.step = 1;
    this.source = EditorState.new('{"place": "' + place + '"}', 'json');
    this.name = InputState.new({ placeholder: 'Name', value: 'report' });
    this.colour = ColorPickerState.new();
  }
}

/** @param {Parts} p @returns {import('vorn-kit').Element[]} */
function parts(p) {
  const id = (/** @type {string} */ name) => p.place + '-' + name;
  return [
    TabBar.new(id('tabs')).selected_index(p.tab)
      .on_change((index, cx) => { p.tab = index; cx.notify(); })
      .child(Tab.new().label('Files'))
      .child(Tab.new().label('Shared'))
      .child(Tab.new().label('Recent'))
      .child(Tab.new().label('Trash')),
    h_flex().id(id('sidebar-box')).h(150)
      .child(Sidebar.new(id('sidebar')).w(200).collapsed(true)
        .header(SidebarHeader.new().child(Icon.new('art/mark.svg')).child('Morvane'))
        .footer(SidebarFooter.new().child('Signed in'))
        .child(SidebarMenu.new()
          .child(SidebarMenuItem.new('Home').icon('home').selected(true))
          .child(SidebarMenuItem.new('Settings').icon('settings')))),
    div().id(id('chart')).w_full().h(100).child(BarChart.new(() => months).value_axis(true).label_axis(true)),
    Stepper.new(id('steps')).selected_index(p.step)
      .on_change((index, cx) => { p.step = index; cx.notify(); })
      .child(StepperItem.new().child('Pick'))
      .child(StepperItem.new().child('Copy'))
      .child(StepperItem.new().child('Done')),
    Breadcrumb(['Home', 'Docs', p.place]),
    Tag().variant('info').child('Tagged').child(Icon.new('art/mark.svg').size('small')),
    h_flex().id(id('styled')).gap_2().p_2().border_l_2().rounded_md().child('Styled')
      .hover((s) => s.bg('primary').text_color('primary_foreground')),
    Editor.new(p.source).aria_label('Source').h(90),
    div().id(id('under-editor')).child('Under the editor'),
    div().id(id('settings-box')).w_full().h(160)
      .child(Settings.new(id('settings')).sidebar_width(60)
        .child(SettingPage.new('Main')
          .child(SettingGroup.new()
            .child(SettingItem.new('Name').description('What the copy is called').content(Input.new(p.name)))))),
    ColorPicker.new(p.colour).label('Colour'),
  ];
}

export default class Placements extends View {
  init() {
    this.sets = places.map((place) => new Parts(place));
  }
  render() {
    const [start, narrow, scrolled] = this.sets;
    return h_flex().size_full().bg('background').p_4().gap_4().items_start()
      .child(v_flex().id('start').flex_1().gap_2().items_start().children(parts(start)))
      .child(v_flex().id('narrow').w(170).flex_none().gap_2().children(parts(narrow)))
      .child(div().id('scrolled').w(260).h(360).flex_none().overflow_y_scroll().border_1().border_color('border')
        .child(v_flex().gap_2().p_2().children(parts(scrolled))));
  }
}
