import { mount } from 'svelte';
import './styles/global.css';
import App from './App.svelte';

mount(App, { target: document.getElementById('app') });
