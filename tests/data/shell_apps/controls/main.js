// The component library's controls as a script draws them: a labelled and a dashed vertical
// separator, a secondary skeleton, a spinner in a styled 48 px box, a danger Button, a checked
// Checkbox whose three children stack 4 px apart, and a StatusBar with content at its left, in
// its centre and at its right; a row of a Badge counting 150 (shown as "99+"), an outlined info
// Tag, the keycap of "ctrl-shift-p" and three of five stars, and an ErrorAlert banner. A click on
// the Checkbox hands on_change the state it asks for and the context; the application keeps it
// and renders the box so. Registered components take no id of their own beside the one they are
// made with, so a box with an id holds each of the others.
import { View, div } from 'vorn-kit';
import { h_flex, v_flex } from 'vorn-base';
import {
  Badge,
  Button,
  Checkbox,
  ErrorAlert,
  Kbd,
  Rating,
  Skeleton,
  Spinner,
  StatusBar,
  Tag,
  VerticalDashedSeparator,
  VerticalSeparator,
} from 'vorn-component';

/** What the tests read back, kept on the global object. @type {any} */
const shared = globalThis;

export default class Controls extends View {
  init() {
    /** @type {boolean} */
    this.checked = true;
    shared.changes = [];
  }
  render() {
    /**
     * @param {string} id
     * @param {number} width
     */
    const line = (id, width) => div().id(id).w(width).h(6).bg('primary');
    return v_flex().id('page').size_full().bg('background').p_4().gap_3()
      .child(h_flex().id('separators').h(48).gap_4()
        .child(div().child('Left'))
        .child(div().id('labelled').h_full().child(VerticalSeparator().label('or')))
        .child(div().child('Middle'))
        .child(div().id('dashed').h_full().child(VerticalDashedSeparator()))
        .child(div().child('Right')))
      .child(div().id('skeleton').child(Skeleton().secondary().w(200)))
      .child(div().id('spinner').child(Spinner().w(48).h(48).bg('muted').rounded_md()))
      .child(Button('delete').danger().label('Delete'))
      .child(Checkbox('agree').label('Agree').checked(this.checked)
        .on_change((checked, cx) => {
          shared.changes.push(`${checked} ${typeof cx.notify}`);
          this.checked = checked;
          cx.notify();
        })
        .child(line('line-1', 120))
        .child(line('line-2', 90))
        .child(line('line-3', 60)))
      .child(h_flex().id('display').gap_4().items_center()
        .child(Badge().count(150).child(div().px_2().child('Inbox')))
        .child(div().id('tag').child(Tag().variant('info').outline().child('Info')))
        .child(Kbd('ctrl-shift-p'))
        .child(Rating('stars').value(3)))
      .child(ErrorAlert('failed', 'The copy failed').banner())
      .child(div().id('status').w_full().child(StatusBar().w_full()
        .left_content(div().id('status-left').child('Ready'))
        .right_content(div().id('status-right').child('UTF-8'))
        .child(div().id('status-centre').child('3 items'))));
  }
}
