// The compound parts as a script uses them: a pagination on its last page (page 5 of 5), two
// progress bars asked for 150 and -3 (drawn full and empty), an avatar's initials in a styled
// box and an accordion whose first item is open. A page click and an accordion click are kept
// in globalThis.page and globalThis.opened and drawn at the next render.
import { View, div } from 'vorn-kit';
import { v_flex } from 'vorn-base';
import { Accordion, AccordionItem, Avatar, Pagination, Progress } from 'vorn-component';

/** What the tests read back, kept on the global object. @type {any} */
const shared = globalThis;

export default class CompoundParts extends View {
  init() {
    shared.page = 5;
    shared.opened = [0];
  }
  render() {
    /**
     * @param {number} index
     * @param {string} title
     * @param {string} body
     */
    const item = (index, title, body) => AccordionItem.new()
      .title(div().child(title))
      .open(shared.opened.includes(index))
      .child(body);
    return v_flex().size_full().bg('background').p_4().gap_4()
      .child(Pagination.new('pages').total_pages(5).current_page(shared.page)
        .on_change((page, cx) => { shared.page = page; cx.notify(); }))
      .child(Progress.new('full').value(150).w(200))
      .child(Progress.new('empty').value(-3).w(200))
      .child(Avatar.new().name('Ada Lovelace').p_2().bg('muted').rounded_md())
      .child(Accordion.new('faq').w(320)
        .on_toggle((open, cx) => { shared.opened = open; cx.notify(); })
        .child(item(0, 'Shipping', 'Ships in two days'))
        .child(item(1, 'Returns', 'Thirty days to return')));
  }
}
