// A command palette as a script builds one over a retained CommandState: a "Files" group of
// Rename (also found as "move") and Duplicate, a separator, and a checked Word wrap. The page
// handles the rename action an item dispatches; the callbacks keep what they are given in
// globalThis.events.
import { View, div } from 'vorn-kit';
import { Command, CommandGroup, CommandItem, CommandSeparator, CommandState } from 'vorn-component';

/** What the tests read back, kept on the global object. @type {any} */
const shared = globalThis;

export default class Palette extends View {
  init() {
    this.state = CommandState.new();
    shared.events = [];
  }
  render() {
    /** @param {string} text */
    const keep = (text) => { shared.events.push(text); };
    return div().id('page').size_full().bg('background').p_4()
      .on_action('rename', () => keep('action rename'))
      .child(Command.new(this.state).placeholder('Search commands')
        .on_query((query) => keep(`query ${query}`))
        .on_confirm((section, row, cx) => keep(`confirm ${section} ${row} ${typeof cx}`))
        .child(CommandGroup.new('Files')
          .child(CommandItem.new('Rename').keyword('move').action('rename'))
          .child(CommandItem.new('Duplicate').action('duplicate')))
        .child(CommandSeparator.new())
        .child(CommandItem.new('Word wrap').checked(true)));
  }
}
