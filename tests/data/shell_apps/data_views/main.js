// Views fed by row snapshots as a script uses them: a bar chart of monthly sales with its value
// labels, a donut of the same months whose slices take the theme's chart colours in turn, a
// striped data table of files whose cells the script draws, and a select of file kinds whose popup
// rows the script draws (a click on its trigger opens it). The chosen kind is drawn below.
import { View, div } from 'vorn-kit';
import { v_flex, h_flex } from 'vorn-base';
import { BarChart, DataTable, DataTableState, PieChart, Select } from 'vorn-component';

const months = [
  { label: 'Jan', value: 12 }, { label: 'Feb', value: 19 }, { label: 'Mar', value: 7 },
  { label: 'Apr', value: 15 }, { label: 'May', value: 22 },
];
const files = [
  { name: 'report.pdf', size: '1.2 MB', kind: 'Document' },
  { name: 'beach.jpg', size: '3.4 MB', kind: 'Image' },
  { name: 'notes.txt', size: '4 KB', kind: 'Text' },
  { name: 'sums.ods', size: '88 KB', kind: 'Sheet' },
  { name: 'song.flac', size: '31 MB', kind: 'Audio' },
  { name: 'old.zip', size: '640 MB', kind: 'Archive' },
];
/** @typedef {{ id: string, label: string, disabled?: boolean }} Kind */
const kinds = [
  { id: 'document', label: 'Document' }, { id: 'image', label: 'Image' },
  { id: 'audio', label: 'Audio' }, { id: 'archive', label: 'Archive', disabled: true },
];

export default class DataViews extends View {
  init() {
    this.table = DataTableState(['name', 'size', 'kind']);
    this.kind = '';
  }
  render() {
    return v_flex().size_full().bg('background').p_4().gap_4()
      .child(h_flex().gap_4().h(200)
        .child(div().id('bars').w(360).h(200).child(BarChart.new(() => months).grid(true).value_axis(true)))
        .child(div().id('donut').w(320).h(200).child(PieChart.new(() => months).inner_radius(40).pad_angle(0.02)
          .labels(true))))
      .child(h_flex().gap_4()
        .child(div().id('files').w(420).h(240).child(DataTable(this.table, () => files,
          (row, column) => div().text_sm().child(/** @type {Record<string, string>} */ (row)[column])).stripe(true)))
        .child(v_flex().gap_2().w(240)
          .child(Select('kind', () => kinds, (row) => h_flex().gap_2()
              .child(div().w(8).h(8).rounded_full().bg(/** @type {Kind} */ (row).disabled ? 'muted' : 'primary'))
              .child(`${/** @type {Kind} */ (row).label} files`),
            (value, cx) => { this.kind = value; cx.notify(); }).placeholder('File kind'))
          .child(div().id('chosen').child(this.kind ? `Showing ${this.kind}` : 'Showing every kind'))));
  }
}
