// A text input whose mention shows as a chip, a slider and a six-cell one-time code, for a
// person's hand and for the headless picture test. The input holds "hi @ann": "@ann" is a token
// the script's renderer draws as a 40 x 16 box in the destructive colour with the label "Ann".
// A click on the chip, or the pointer entering and leaving it (with the token's range), is
// written into the line under the input and into globalThis.heard. The slider's thumb sits at
// 30 of 0 to 100 over a track in the border colour; the code cells are 24 x 28
// boxes, the first two filled with 4 and 2.
import { View, div } from 'vorn-kit';
import { Input, InputState, OtpInput, OtpState, Slider, SliderState, SliderThumb, v_flex } from 'vorn-base';

/** What the tests read back, kept on the global object. @type {any} */
const shared = globalThis;
export default class Inputs extends View {
  init() {
    shared.heard = 'nothing yet';
    this.name = InputState.new({ placeholder: 'Name' });
    this.name.set_value({
      text: 'hi @ann',
      tokens: [{ range: { start: 3, end: 7 }, token: { id: 'user-ann', text: '@ann', label: 'Ann' } }],
    });
    this.level = SliderState.new({ min: 0, max: 100, value: 30 });
    this.code = OtpState.new(6, { value: '42' });
    this.name.on('change', (e, cx) => cx.notify());
    this.level.on('change', (e, cx) => cx.notify());
    this.code.on('change', (e, cx) => cx.notify());
  }
  render() {
    /** @param {import('vorn-component').InlineTokenContext} info */
    const chip = (info) => div().w(40).h(16).bg('destructive').child(info.token.label);
    return v_flex().size_full().bg('background').p(8).gap(8)
      .child(Input.new(this.name).w(240).h(28).px(4).border_1().border_color('border')
        .token(chip)
        .on_token_click((e, cx) => { shared.heard = 'clicked ' + e.token.id; cx.notify(); })
        .on_token_hover((e, cx) => {
          shared.heard = (e.hovered ? 'over ' : 'left ') + e.range.start + '-' + e.range.end;
          cx.notify();
        }))
      .child(div().h(16).child(shared.heard))
      .child(Slider.new(this.level).w(200).h(16).relative().bg('border')
        .child(SliderThumb.new(this.level).w(12).h(16).bg('primary')))
      .child(OtpInput.new(this.code).h_flex().gap(4)
        .cell_style((s) => s.w(24).h(28).border_1().border_color('border'))
        .caret_style((s) => s.w(1).h(16).bg('foreground')))
      .child(div().child('slider ' + this.level.value() + ', code ' + this.code.value()));
  }
}
