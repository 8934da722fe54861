// What hovering shows with no click in between: a plain box whose only pointer behaviour is its
// tooltip, and an area chart whose card follows the pointer from point to point.
import { View, div } from 'vorn-kit';
import { v_flex } from 'vorn-base';
import { AreaChart } from 'vorn-component';

const days = [
  { label: 'Mon', value: 2 }, { label: 'Tue', value: 8 }, { label: 'Wed', value: 3 },
  { label: 'Thu', value: 9 }, { label: 'Fri', value: 4 },
];

export default class HoverTips extends View {
  render() {
    return v_flex().size_full().bg('background').p_4().gap_4()
      .child(div().id('plain').p_2().bg('muted').child('Plain box').tooltip('Says what the box is for'))
      .child(div().id('chart').w(320).h(200).child(AreaChart.new(() => days)));
  }
}
