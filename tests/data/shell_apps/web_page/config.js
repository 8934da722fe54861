// The page the application shows and the address it then tries to leave for, which its grants
// do not name. Tests write their own stand-in servers' addresses here.
export const page = 'about:blank';
export const away = 'http://localhost:9/away';
