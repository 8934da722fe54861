// Fields that remember: retained states made once in init() and drawn again by every render. A
// six-cell one-time code split into three groups, a calendar showing two months from today, and a
// name field whose edits reach on_change and the state's own change handler with the whole text;
// typing "abc" makes the script set the text to "zed" itself, which reports nothing.
import { View, div } from 'vorn-kit';
import { v_flex } from 'vorn-base';
import { Calendar, CalendarState, Input, InputState, OtpInput, OtpState } from 'vorn-component';

export default class Forms extends View {
  init() {
    this.code = OtpState(6);
    this.calendar = CalendarState();
    this.name = InputState('Your name', undefined);
    globalThis.changes = [];
    globalThis.heard = [];
    this.name.on('change', () => globalThis.heard.push(this.name.value()));
  }
  render() {
    return v_flex().id('page').size_full().bg('background').p_4().gap_4()
      .child(div().id('code').child(OtpInput(this.code).groups(3)))
      .child(div().id('calendar').child(Calendar(this.calendar).number_of_months(2)))
      .child(div().id('name').w(240).child(Input(this.name).aria_label('Name')
        .on_change((text, cx) => {
          globalThis.changes.push(`${text} ${typeof cx.notify}`);
          if (text === 'abc') this.name.set_value('zed');
        })));
  }
}
