// The typed containers and the empty state as a script uses them: a tab bar whose second tab is
// selected, a three-step stepper on its second step, and an empty state with a header and an
// action column, above the same action column standing alone. A tab or step click is kept in
// globalThis.tab or globalThis.step and drawn at the next render.
import { View, div } from 'vorn-kit';
import { v_flex } from 'vorn-base';
import {
  Empty, EmptyContent, EmptyDescription, EmptyHeader, EmptyTitle, Stepper, StepperItem, Tab, TabBar,
} from 'vorn-component';

/** What the tests read back, kept on the global object. @type {any} */
const shared = globalThis;

export default class TypedParts extends View {
  init() {
    shared.tab = 1;
    shared.step = 1;
  }
  render() {
    /** @param {string} prefix */
    const actions = (prefix) => EmptyContent.new().p_2().bg('muted')
      .child(div().id(prefix + '-retry').child('Retry'))
      .child(div().id(prefix + '-help').child('Help'));
    return v_flex().size_full().bg('background').p_4().gap_4()
      .child(TabBar.new('views').selected_index(shared.tab)
        .on_change((index, cx) => { shared.tab = index; cx.notify(); })
        .child(Tab.new().label('Files'))
        .child(Tab.new().label('Shared'))
        .child(Tab.new().label('Recent')))
      .child(Stepper.new('steps').w_full().selected_index(shared.step)
        .on_change((index, cx) => { shared.step = index; cx.notify(); })
        .child(StepperItem.new().child('Choose'))
        .child(StepperItem.new().child('Copy'))
        .child(StepperItem.new().child('Done')))
      .child(Empty.new()
        .header(EmptyHeader.new()
          .title(EmptyTitle.new().child('No files'))
          .description(EmptyDescription.new().child('This folder is empty.')))
        .content(actions('inside')))
      .child(actions('alone'));
  }
}
