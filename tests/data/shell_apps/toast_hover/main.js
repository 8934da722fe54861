// A button that pushes a toast of two seconds, for a pointer to pass over and leave.
import { View, div } from 'vorn-kit';
import { v_flex } from 'vorn-base';

export default class ToastHover extends View {
  render() {
    return v_flex().size_full().bg('background').p_4()
      .child(div().id('push').p_2().bg('muted').child('Push a toast')
        .on_click(() => window.push_toast({ title: 'Two seconds', level: 'info', timeout: 2000 })));
  }
}
