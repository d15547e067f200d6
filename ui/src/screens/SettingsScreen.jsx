export default function SettingsScreen() {
  return <main className="mx-auto max-w-3xl p-6" />;
}
