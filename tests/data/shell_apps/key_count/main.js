// Counts the key-downs the page hears with nothing focused, and shows the last one's key and
// character.
import { View, div } from 'vorn-kit';

export default class KeyCount extends View {
  init() {
    this.count = 0;
    this.last = '';
  }
  render() {
    return div().id('page').size_full().bg('background').p_4()
      .on_key_down((event, cx) => {
        this.count++;
        this.last = `${event.key} ${event.key_char}`;
        cx.notify();
      })
      .child(div().id('count').child(`keys ${this.count}: ${this.last}`));
  }
}
