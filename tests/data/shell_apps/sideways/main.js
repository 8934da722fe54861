// Content wider than its box, as a script puts it in a narrow window: a menu bar of ten menus,
// more than its row shows, and a data table of twelve columns in a box of 300 points. Both are
// scrolled sideways by the wheel, as a user reaches their later menus and right-hand columns.
import { View, div } from 'vorn-kit';
import { v_flex } from 'vorn-base';
import { DataTable, DataTableState, Menu, MenuBar, MenuItem } from 'vorn-component';

const columns = Array.from({ length: 12 }, (_, i) => `c${i + 1}`);
const rows = Array.from({ length: 4 }, (_, r) => {
  /** @type {Record<string, string>} */
  const row = {};
  for (const c of columns) row[c] = `r${r + 1}${c}`;
  return row;
});
const titles = ['File', 'Edit', 'View', 'Go', 'Tools', 'Window', 'Format', 'Extras', 'Plugins', 'Last'];

export default class Sideways extends View {
  init() {
    this.table = DataTableState(columns);
  }
  render() {
    const bar = MenuBar.new('crowded');
    for (const title of titles) bar.child(Menu.new(title).child(MenuItem.new(`${title} item`, `pick-${title}`)));
    return v_flex().size_full().bg('background').gap_2()
      .child(bar)
      .child(div().id('table-box').w(300).h(160).child(DataTable(this.table, () => rows,
        (row, column) => div().text_sm().child(/** @type {Record<string, string>} */ (row)[column]))));
  }
}
