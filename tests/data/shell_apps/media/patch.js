// The patch the application shows: a Git diff of two small files. Tests write their own here.
export const patch = `diff --git a/main.rs b/main.rs
index 1111111..2222222 100644
--- a/main.rs
+++ b/main.rs
@@ -1,3 +1,3 @@
 fn main() {
-    println!("hi");
+    println!("hello");
 }
diff --git a/notes.txt b/notes.txt
index 3333333..4444444 100644
--- a/notes.txt
+++ b/notes.txt
@@ -1,3 +1,4 @@
 one
-two
+2
 three
+four
`;
