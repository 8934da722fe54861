// Eighty paragraphs of a markdown document that scrolls, filling the window, for a selection
// dragged past the window's bottom edge.
import { View, div } from 'vorn-kit';
import { TextView } from 'vorn-base';

const text = Array.from({ length: 80 }, (_, i) => `line ${i + 1} of the text to select`).join('\n\n');

export default class DragSelect extends View {
  render() {
    return div().id('page').size_full().bg('background')
      .child(TextView.markdown('lines', text).scrollable(true).size_full());
  }
}
