// A chat transcript, a dashboard grid and a popover as a script draws them: a message from the
// other party (start) and one of the user's own (end), each in a bubble, a separator marker and
// a finished attachment; a 12-column grid of three tiles whose first is locked; an open popover
// held open, showing its body on the popover surface; and a 200 px transcript of 1000 rows built by
// render_item, whose row 998 throws and row 997 renders nothing. The rows render_item was asked
// for are kept in globalThis.rows, the grid's selections in globalThis.selected.
import { View, div } from 'vorn-kit';
import { h_flex, v_flex } from 'vorn-base';
import {
  Attachment, Bubble, GridItem, GridLayout, GridLayoutState, Marker, Message, MessageScroller,
  MessageScrollerState, Popover,
} from 'vorn-component';

/** What the tests read back, kept on the global object. @type {any} */
const shared = globalThis;

export default class Transcript extends View {
  init() {
    shared.rows = [];
    shared.selected = [];
    this.grid = GridLayoutState(12, 'vertical');
    this.scroller = MessageScrollerState(1000);
  }
  render() {
    /**
     * @param {string} id
     * @param {number} col
     * @param {number} span
     * @param {boolean} locked
     */
    const tile = (id, col, span, locked) => GridItem(id).col(col).row(0).col_span(span).row_span(2).locked(locked)
      .child(div().id('tile-' + id).size_full().bg('muted').child(id));
    return v_flex().id('page').size_full().bg('background').p_4().gap_3()
      .child(v_flex().id('messages').w_full().gap_2()
        .child(Message().alignment('start').child(Bubble().child(div().id('from-them').child('Hello there'))))
        .child(Message().alignment('end')
          .child(Bubble().alignment('end').variant('secondary').child(div().id('from-me').child('Hi!'))))
        .child(Marker('today').variant('separator').child('Today'))
        .child(Attachment('report').status('complete').child(div().id('report-name').child('report.pdf'))))
      .child(div().id('grid-box').w_full().h(120)
        .child(GridLayout('board', this.grid).w_full().cols(12).gap_2()
          .on_select((id, cx) => { shared.selected.push(id); cx.notify(); })
          .child(tile('A', 0, 3, true))
          .child(tile('B', 3, 4, false))
          .child(tile('C', 7, 5, false))))
      .child(h_flex().id('popover-row').h(90).items_start()
        .child(Popover('details', 'Details').open(true)
          .content(div().id('popover-body').child('Popover body'))))
      .child(div().id('transcript').w_full().h(200).border_1().border_color('border')
        .child(MessageScroller('chat', this.scroller, (index) => {
          shared.rows.push(index);
          if (index === 998) throw new Error('row 998 broke');
          if (index === 997) return null;
          return div().px_2().child('Row ' + index);
        }).h_full()));
  }
}
