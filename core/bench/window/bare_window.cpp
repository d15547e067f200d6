// The baseline for the window benchmark: a bare GTK window of the same size
// with a WebKitGTK view showing a small static page, nothing else.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* kPage = R"(<!doctype html>
<html lang="en"><head><meta charset="UTF-8"><title>Bare</title>
<style>body{font-family:sans-serif;background:#fafaf8;color:#1a1a1a;display:flex;justify-content:center;
align-items:center;min-height:100vh;margin:0}.card{border:1px solid #ddd;border-radius:8px;padding:24px}</style>
</head><body><div class="card"><h1>Bare window</h1><p>A static page for comparison.</p></div></body></html>)";

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare window");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 840);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "http://localhost/");
  gtk_main();
  return 0;
}
