// A granted web page in a styled box: every text the page posts with window.ipc.postMessage and
// every document that finishes loading is listed under it, and after the first load the
// application tries load_url to an address its grants do not name and lists the refusal.
import { View, div } from 'vorn-kit';
import { v_flex } from 'vorn-base';
import { WebView, WebViewState } from 'vorn-component';
import { away, page } from './config.js';

export default class WebPage extends View {
  init() {
    this.state = WebViewState.new(page);
    /** @type {string[]} */
    this.messages = [];
    /** @type {string[]} */
    this.loads = [];
    this.refusal = '';
  }
  render() {
    const list = v_flex().gap_1();
    for (const m of this.messages) list.child(div().child('message: ' + m));
    for (const u of this.loads) list.child(div().child('loaded: ' + u));
    if (this.refusal) list.child(div().child('refused: ' + this.refusal));
    return v_flex().size_full().p_4().gap_2().bg('background')
      .child(WebView.new(this.state).w_80().h_48().p_2().bg('muted')
        .on_message((message, cx) => { this.messages.push(message); cx.notify(); })
        .on_load((url, cx) => {
          this.loads.push(url);
          if (this.loads.length === 1) {
            try { this.state.load_url(away); } catch (e) { this.refusal = String(e instanceof Error ? e.message : e); }
          }
          cx.notify();
        }))
      .child(list);
  }
}
