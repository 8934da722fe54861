// An application sidebar as a script draws it: a styled 320-wide sidebar with a header band, a
// menu whose "Home" row is open on two nested rows, a settings row and a footer band, beside a
// content column holding the toggle button and a badge icon from the application's own art
// folder. The toggle's on_click flips the collapsed flag the script keeps in
// globalThis.collapsed; the next render draws the sidebar collapsed to its icons.
import { View, div } from 'vorn-kit';
import { h_flex, v_flex } from 'vorn-base';
import {
  Icon, Sidebar, SidebarFooter, SidebarHeader, SidebarMenu, SidebarMenuItem, SidebarToggleButton,
} from 'vorn-component';

/** What the tests read back, kept on the global object. @type {any} */
const shared = globalThis;

export default class Navigation extends View {
  init() {
    shared.collapsed = false;
    shared.clicks = 0;
  }
  render() {
    const home = SidebarMenuItem.new('Home').icon('home').default_open(true).selected(true)
      .child(SidebarMenuItem.new('Inbox'))
      .child(SidebarMenuItem.new('Sent'));
    return h_flex().size_full().bg('background')
      .child(Sidebar.new('nav').w_80().collapsed(shared.collapsed)
        .header(SidebarHeader.new().child(div().id('brand').child('Morvane')))
        .footer(SidebarFooter.new().child('Signed in'))
        .child(SidebarMenu.new()
          .child(home)
          .child(SidebarMenuItem.new('Settings').icon('settings'))))
      .child(v_flex().p_4().gap_4()
        .child(div().id('toggle').child(SidebarToggleButton.new().collapsed(shared.collapsed)
          .on_click((event, cx) => {
            shared.clicks += 1;
            shared.collapsed = !shared.collapsed;
            cx.notify();
          })))
        .child(div().id('badge').child(Icon.new('art/badge.svg').size('large').color('#d97706'))));
  }
}
