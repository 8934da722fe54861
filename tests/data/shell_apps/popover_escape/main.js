// A popover opened by a click on its trigger, for Escape to close.
import { View, div } from 'vorn-kit';
import { v_flex } from 'vorn-base';
import { Popover } from 'vorn-component';

export default class PopoverEscape extends View {
  render() {
    return v_flex().size_full().bg('background').p_4()
      .child(Popover('info', 'Details').content(div().id('popover-body').child('Popover body')));
  }
}
