// A counter on the base controls: a Button and the text of how often it was clicked.
import { View, div } from 'vorn-kit';
import { Button, v_flex } from 'vorn-base';

export default class Counter extends View {
  init() {
    this.count = 0;
  }
  render() {
    return v_flex().size_full().bg('background').p_4().gap_4()
      .child(Button.new('count').w(160).h(40).child('Click me')
        .on_click((event, cx) => { this.count++; cx.notify(); }))
      .child(div().text_size(24).child(`Clicked ${this.count} times`));
  }
}
