// Eighty paragraphs of a markdown document that scrolls, filling the window, for a selection
// dragged past the window's bottom edge.
const V = __vorn;

const text = Array.from({ length: 80 }, (_, i) => `line ${i + 1} of the text to select`).join('\n\n');

export default class DragSelect extends V.View {
  render() {
    return V.div().id('page').size_full().bg('background')
      .child(V.TextView.markdown('lines', text).scrollable(true).size_full());
  }
}
