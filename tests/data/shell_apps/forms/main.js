// Fields that remember: retained states made once in init() and drawn again by every render. A
// six-cell one-time code split into three groups, a calendar showing two months from today, and a
// name field whose edits reach on_change and the state's own change handler with the whole text;
// typing "abc" makes the script set the text to "zed" itself, which reports nothing. Below them a
// note: an input group framing a two-row textarea, its label above and a Send button below that
// hands the script the note's text; and two resizable panels, the first 120 px wide, split by the
// styled handle.
import { View, div } from 'vorn-kit';
import { v_flex } from 'vorn-base';
import {
  Calendar,
  CalendarState,
  Input,
  InputGroup,
  InputGroupAddon,
  InputGroupButton,
  InputGroupText,
  InputGroupTextarea,
  InputState,
  OtpInput,
  OtpState,
  Resizable,
  ResizablePanel,
  TextareaState,
} from 'vorn-component';

/** What the tests read back, kept on the global object. @type {any} */
const shared = globalThis;

export default class Forms extends View {
  init() {
    this.code = OtpState(6);
    this.calendar = CalendarState();
    this.name = InputState('Your name', undefined);
    shared.changes = [];
    shared.heard = [];
    this.name.on('change', () => shared.heard.push(this.name.value()));
    this.note = TextareaState('Meet at noon\nBring the plans');
    shared.sent = [];
  }
  render() {
    return v_flex().id('page').size_full().bg('background').p_4().gap_4()
      .child(div().id('code').child(OtpInput(this.code).groups(3)))
      .child(div().id('calendar').child(Calendar(this.calendar).number_of_months(2)))
      .child(div().id('name').w(240).child(Input(this.name).aria_label('Name')
        .on_change((text, cx) => {
          shared.changes.push(`${text} ${typeof cx.notify}`);
          if (text === 'abc') this.name.set_value('zed');
        })))
      .child(div().id('note').w(360).child(InputGroup('note-group')
        .addon(InputGroupAddon('note-label').align('block-start').child(InputGroupText().child('Note')))
        .addon(InputGroupAddon('note-actions').align('block-end')
          .child(InputGroupButton('send').label('Send').variant('primary').size('small')
            .on_click(() => shared.sent.push(this.note.value()))))
        .input(InputGroupTextarea(this.note).rows(2).aria_label('Note text'))))
      .child(div().id('panels').w(360).child(Resizable('split').cross_size(64)
        .child(ResizablePanel().size(120).bg('muted').child(div().id('left').p_2().child('Left')))
        .child(ResizablePanel().child(div().id('right').p_2().child('Right')))));
  }
}
